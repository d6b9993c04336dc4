# lf_blake3: the official BLAKE3 C implementation with its SIMD variants,
# compiled from the sources Debian's librust-blake3-dev installs (Debian has no
# BLAKE3 library package). The sources are never copied into the repository.
if(TARGET lf_blake3)
  return()
endif()

file(GLOB lf_blake3_dirs LIST_DIRECTORIES true /usr/share/cargo/registry/blake3-*/c)
list(SORT lf_blake3_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET lf_blake3_dirs 0 LF_BLAKE3_DIR)
if(NOT LF_BLAKE3_DIR OR NOT EXISTS ${LF_BLAKE3_DIR}/blake3.h)
  message(FATAL_ERROR "BLAKE3 sources not found: install librust-blake3-dev (scripts/setup.sh)")
endif()

set(lf_blake3_sources
  ${LF_BLAKE3_DIR}/blake3.c
  ${LF_BLAKE3_DIR}/blake3_dispatch.c
  ${LF_BLAKE3_DIR}/blake3_portable.c
  ${LF_BLAKE3_DIR}/blake3_sse2.c
  ${LF_BLAKE3_DIR}/blake3_sse41.c
  ${LF_BLAKE3_DIR}/blake3_avx2.c
  ${LF_BLAKE3_DIR}/blake3_avx512.c)
add_library(lf_blake3 STATIC ${lf_blake3_sources})
target_include_directories(lf_blake3 SYSTEM PUBLIC ${LF_BLAKE3_DIR})
# The dispatcher picks the widest variant the processor has at run time.
set_source_files_properties(${LF_BLAKE3_DIR}/blake3_sse2.c PROPERTIES COMPILE_OPTIONS "-msse2")
set_source_files_properties(${LF_BLAKE3_DIR}/blake3_sse41.c PROPERTIES COMPILE_OPTIONS "-msse4.1")
set_source_files_properties(${LF_BLAKE3_DIR}/blake3_avx2.c PROPERTIES COMPILE_OPTIONS "-mavx2")
set_source_files_properties(${LF_BLAKE3_DIR}/blake3_avx512.c PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512vl")
target_compile_options(lf_blake3 PRIVATE -w)
