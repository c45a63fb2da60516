# One warnings target, linked by all product and test code.
add_library(snapfit_warnings INTERFACE)
target_compile_options(snapfit_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations -Wundef -Wvla
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
if(SNAPFIT_WERROR)
  target_compile_options(snapfit_warnings INTERFACE -Werror)
endif()
