// A Windows host for the .mexw32 modules: loads each with LoadLibrary, finds mexFunction with
// GetProcAddress and runs the shared gateway cases, printing the same report as the Linux
// substitute host. Errors end a call by jumping back here: the modules' statically linked
// runtimes cannot unwind a C++ exception thrown by another library.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "gateway_cases.h"
#include "substitute_host.h"

namespace {

void* jump_buffer[5];
std::string raised_identifier;

void jump_back(const char* identifier, const char*) {
  raised_identifier = identifier;
  __builtin_longjmp(jump_buffer, 1);
}

__attribute__((noinline)) bool call_gateway(substitute_host::Gateway gateway, int nlhs,
                                            mxArray** slots, int nrhs, const mxArray** inputs) {
  if (__builtin_setjmp(jump_buffer) != 0) return false;
  gateway(nlhs, slots, nrhs, inputs);
  return true;
}

}  // namespace

int main() {
  substitute_host::set_error_handler(jump_back);
  std::map<std::string, substitute_host::Gateway> gateways;
  for (const char* module : {"legendre", "endseries", "endresid"}) {
    const std::string file = std::string(module) + ".mexw32";
    HMODULE library = LoadLibraryA(file.c_str());
    if (library == nullptr) {
      std::fprintf(stderr, "cannot load %s (error %lu)\n", file.c_str(), GetLastError());
      return 1;
    }
    auto entry = reinterpret_cast<substitute_host::Gateway>(
        reinterpret_cast<void*>(GetProcAddress(library, "mexFunction")));
    if (entry == nullptr) {
      std::fprintf(stderr, "%s exports no mexFunction\n", file.c_str());
      return 1;
    }
    gateways[module] = entry;
  }
  const auto cases = gateway_cases::shared_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const auto inputs = gateway_cases::make_inputs(c);
    std::vector<const mxArray*> pointers = gateway_cases::pointers_to(inputs);
    // Exactly max(nlhs, 1) output slots, as the host gives.
    const std::size_t slot_count = c.nlhs > 1 ? static_cast<std::size_t>(c.nlhs) : 1;
    std::vector<mxArray*> slots(slot_count, nullptr);
    const bool returned =
        call_gateway(gateways.at(c.module), c.nlhs, slots.data(), static_cast<int>(pointers.size()),
                     pointers.empty() ? nullptr : pointers.data());
    std::puts(returned ? gateway_cases::report_outputs(i, c, slots.data(), slot_count).c_str()
                       : gateway_cases::report_error(i, c, raised_identifier).c_str());
    for (mxArray* out : slots) substitute_host::ArrayDeleter()(out);
  }
  return 0;
}
