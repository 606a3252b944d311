# TAVIK_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
# TAVIK_SANITIZE_THREAD=ON builds everything with ThreadSanitizer instead (the two cannot be combined):
# a separate build directory for checking the search threads, see the README.
option(TAVIK_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(TAVIK_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(TAVIK_SANITIZE AND TAVIK_SANITIZE_THREAD)
  message(FATAL_ERROR "TAVIK_SANITIZE and TAVIK_SANITIZE_THREAD exclude each other")
endif()
if(TAVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TAVIK_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
