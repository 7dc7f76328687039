// A stand-in host for the other host's modules: loads each module file of this platform
// (LoadLibrary on Windows, dlopen on Linux) beside our substitute libmx and libmex, finds
// mexFunction, reads the version stamp where the interface has one, runs the table of host
// calls, checks each outcome against the table and prints the same report as the Linux
// substitute host. Errors end a call by jumping back here: a module's statically linked
// runtime cannot unwind a C++ exception thrown by another library.
#include <cstdio>
#include <map>
#include <string>

#include "modules/module_list.h"
#include "tests/substitute_host/substitute_host.h"
#include "tests/support/host_calls.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if HOST_INTERFACE_730
// The stamp a 64-bit host accepts, as the host states it rather than as our header does: built
// by release R2017b or later (written 0x2017b), for the large array dimensions interface 7.3
// (0x07300000).
constexpr unsigned int accepted_release = 0x2017b, accepted_interface = 0x07300000;
#endif

void* jump_buffer[5];
std::string raised_identifier, raised_message;

void jump_back(const char* identifier, const char* message) {
  raised_identifier = identifier;
  raised_message = message;
  __builtin_longjmp(jump_buffer, 1);
}

__attribute__((noinline)) bool call_gateway(substitute_host::Gateway gateway, int nlhs,
                                            mxArray** slots, int nrhs, const mxArray** inputs) {
  if (__builtin_setjmp(jump_buffer) != 0) return false;
  gateway(nlhs, slots, nrhs, inputs);
  return true;
}

// A symbol of a module file, or nullptr with what went wrong in `problem`.
void* module_symbol(const std::string& file, const char* name, std::string& problem) {
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(file.c_str());
  if (library == nullptr) {
    problem = "cannot load " + file + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  void* symbol = reinterpret_cast<void*>(GetProcAddress(library, name));
#else
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    problem = "cannot load " + file + ": " + dlerror();
    return nullptr;
  }
  void* symbol = dlsym(library, name);
#endif
  if (symbol == nullptr) problem = file + " exports no " + name;
  return symbol;
}

}  // namespace

int main() {
  substitute_host::set_error_handler(jump_back);
  std::map<std::string, substitute_host::Gateway> gateways;
#define MODULE_NAME(module) #module,
  for (const char* module : {FOR_EACH_HOST_FUNCTION(MODULE_NAME)}) {
    const std::string file = std::string(MODULE_DIR_PREFIX) + module + MODULE_SUFFIX;
    std::string problem;
    auto entry =
        reinterpret_cast<substitute_host::Gateway>(module_symbol(file, "mexFunction", problem));
    if (entry == nullptr) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
    gateways[module] = entry;
#if HOST_INTERFACE_730
    using Stamp = void (*)(unsigned int*, unsigned int*);
    auto stamp = reinterpret_cast<Stamp>(module_symbol(file, "mexfilerequiredapiversion", problem));
    unsigned int release = 0, api = 0;
    if (stamp != nullptr) stamp(&release, &api);
    if (release != accepted_release || api != accepted_interface) {
      std::fprintf(stderr, "%s: version stamp %#x %#x, not %#x %#x %s\n", file.c_str(), release,
                   api, accepted_release, accepted_interface, problem.c_str());
      return 1;
    }
    std::fprintf(stderr, "%s: version stamp %#x %#x\n", file.c_str(), release, api);
#endif
  }
  int failures = 0;
  std::size_t count = 0;
  host_calls::for_each_call(
      [&](const host_calls::HostCall& call, const std::vector<const mxArray*>& inputs) {
        // Exactly max(nlhs, 1) output slots, as the host gives.
        const std::size_t slot_count = call.nlhs > 1 ? static_cast<std::size_t>(call.nlhs) : 1;
        std::vector<mxArray*> slots(slot_count, nullptr);
        std::vector<const mxArray*> arguments = inputs;
        host_calls::Outcome outcome;
        if (!call_gateway(gateways.at(call.module), call.nlhs, slots.data(),
                          static_cast<int>(arguments.size()),
                          arguments.empty() ? nullptr : arguments.data())) {
          outcome.identifier = raised_identifier;
          outcome.message = raised_message;
        }
        for (mxArray* out : slots) outcome.outputs.emplace_back(out);
        if (outcome.raised()) outcome.outputs.clear();
        return outcome;
      },
      [&](std::size_t i, const host_calls::HostCall& call, const host_calls::Outcome& outcome) {
        std::puts(outcome.report(i, call).c_str());
        const std::string fault = outcome.fault(call);
        if (!fault.empty()) {
          std::fprintf(stderr, "call %zu of %s: %s\n", i, call.module.c_str(), fault.c_str());
          ++failures;
        }
        ++count;
      });
  std::fprintf(stderr, "%zu calls, %d not as the table expects\n", count, failures);
  return failures == 0 ? 0 : 1;
}
