#include "cli.h"

#include <algorithm>
#include <iostream>

namespace {

std::string UsageMessage(const CLI::App& app, const std::string& message) {
  return app.get_name() + ": " + message + "\nRun with --help for more information.\n";
}

}  // namespace

void SetUpToolCli(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " + DEMO_VERSION);
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    return UsageMessage(*failed, error.what());
  });
}

CLI::Validator DecimalInteger() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (text.size() == sign ||
            text.find_first_not_of("0123456789", sign) != std::string::npos) {
          return "not a whole number: " + text;
        }
        // Leading zeros would make the conversion read octal.
        const std::size_t digits = std::min(text.find_first_not_of('0', sign), text.size() - 1);
        text = text.substr(0, sign) + text.substr(digits);
        return {};
      },
      "", "decimal integer");
}

int ParseToolCli(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    return -1;
  } catch (const CLI::RequiredError& error) {
    // CLI11 checks required arguments before unknown ones, but "--bogus" is the
    // mistake to report, not the argument it may have been meant for.
    if (!app.remaining().empty()) return app.exit(CLI::ExtrasError(app.remaining())) == 0 ? 0 : 2;
    return app.exit(error) == 0 ? 0 : 2;
  } catch (const CLI::ParseError& error) {
    // CLI11 prints help and version on stdout, everything else on stderr; its own
    // exit codes (100 and up) tell the kind of error, the shell only needs "usage".
    return app.exit(error) == 0 ? 0 : 2;
  }
}

int RefuseArgument(const CLI::App& app, const std::string& message) {
  std::cerr << UsageMessage(app, message);
  return 2;
}
