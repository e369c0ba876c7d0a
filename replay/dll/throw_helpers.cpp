// The library's own copies of the C++ runtime's throw helpers that its containers call
// when an allocation is refused or a size is out of range. The runtime's copies all sit
// in one object that builds std::logic_error's family on a reference-counted
// std::string and with it both string implementations and std::random_device (about
// 80 kB of the DLL). These throw std::bad_alloc as before, and a small exception of
// their own for the rest; the exports' catch (...) turns either into a failed result,
// as it did the runtime's. Should the library come to call another one, the linker
// finds the runtime's copies defined twice: it belongs here then.
#include <exception>
#include <new>

namespace {

class ContainerError : public std::exception {
 public:
  explicit ContainerError(const char* message) : message_(message) {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;
};

}  // namespace

namespace std {

[[noreturn]] void __throw_bad_alloc() { throw std::bad_alloc(); }
[[noreturn]] void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
[[noreturn]] void __throw_length_error(const char* message) { throw ContainerError(message); }
[[noreturn]] void __throw_logic_error(const char* message) { throw ContainerError(message); }
[[noreturn]] void __throw_out_of_range(const char* message) { throw ContainerError(message); }
// The format's arguments are left out: the message is for a debugger, not a user.
[[noreturn]] void __throw_out_of_range_fmt(const char* format, ...) {
  throw ContainerError(format);
}
[[noreturn]] void __throw_invalid_argument(const char* message) { throw ContainerError(message); }

}  // namespace std
