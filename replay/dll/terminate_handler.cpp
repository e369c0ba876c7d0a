// The library's handler for an exception nothing catches. The C++ runtime's default
// prints the exception's type by name first, which links the whole C++ demangler
// (about 70 kB of the DLL) into a library that has no console to print to; this one
// ends the process the same way without the message.
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
