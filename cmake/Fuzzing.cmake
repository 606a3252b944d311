# TAVIK_FUZZ=ON (clang only) builds everything with AddressSanitizer, UBSan and libFuzzer's coverage,
# and the fuzz targets in fuzz/.
option(TAVIK_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(TAVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVIK_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
