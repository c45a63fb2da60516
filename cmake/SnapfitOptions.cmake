# Build switches shared by every target.
option(SNAPFIT_WERROR "Treat compiler warnings as errors (on in CI)" OFF)
option(SNAPFIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SNAPFIT_SANITIZE_THREAD "Build with ThreadSanitizer (clang; tools/tsan.sh)" OFF)
option(SNAPFIT_BUILD_TESTS "Build the test programs" ON)
option(SNAPFIT_BUILD_BENCH "Build the benchmarks" OFF)
option(SNAPFIT_FUZZ "Build the libFuzzer targets (clang only)" OFF)

find_program(SNAPFIT_CCACHE ccache)
if(SNAPFIT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${SNAPFIT_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SNAPFIT_CCACHE})
endif()

if(SNAPFIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SNAPFIT_SANITIZE_THREAD)
  if(SNAPFIT_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer does not combine with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
