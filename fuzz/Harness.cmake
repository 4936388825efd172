# The inputs of the fuzz targets as a library, shared by the targets (fuzz/) and by the
# regression tests of their findings (tests/fuzz/). Included by both; defined once.
if(NOT TARGET qdx_fuzz_harness)
  add_library(qdx_fuzz_harness STATIC
    ${PROJECT_SOURCE_DIR}/fuzz/Scratch.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/Viewer.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/DocumentInput.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/ArchiveInput.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/LoadArchiveInput.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/LoaderComparison.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/ReferenceLoader.cpp
  )
  target_link_libraries(qdx_fuzz_harness PUBLIC qdx_session qdx_engine qdx_archive qdx_cipher qdx_platform_testing ZLIB::ZLIB)
endif()
