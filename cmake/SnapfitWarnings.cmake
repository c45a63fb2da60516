# One warnings target, linked by all product and test code.
add_library(snapfit_warnings INTERFACE)
target_compile_options(snapfit_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations -Wundef -Wvla
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
if(SNAPFIT_WERROR)
  target_compile_options(snapfit_warnings INTERFACE -Werror)
endif()
if(SNAPFIT_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC's flow analysis under the sanitizers reports uninitialised members
  # inside libstdc++ (std::regex, std::function) that are not there.
  target_compile_options(snapfit_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
