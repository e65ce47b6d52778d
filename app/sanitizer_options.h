#pragma once
// Sanitizer builds: Mesa's software GL keeps a few small allocations for the life of the process
// and its frames cannot be unwound to suppress them, so leak reports are off; address and
// undefined-behaviour checks stay on. Included once per executable.
#ifdef TANKLINE_SANITIZE_BUILD
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
