# Copies the public headers and every project header they include into OUT/qdxrel/, keeping the
# folders, with each project include rewritten to <qdxrel/...>: a host needs only OUT on its
# include path, and no project folder name can collide with one of the host's.
#
#   cmake -DSOURCE=<source dir> -DOUT=<staging include dir> -DROOTS=<a;b> -P StageHeaders.cmake
#
# ROOTS are paths relative to SOURCE; each is staged as qdxrel/<its file name>. A file is written
# only when its text changes, so that host builds against the staged tree stay up to date.
cmake_minimum_required(VERSION 3.25)

set(include_pattern "#include \"([A-Za-z0-9_/]+\\.h)\"")

function(stage_file from to)
  file(READ "${from}" text)
  set(rewritten "")
  string(REGEX MATCHALL "${include_pattern}" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${include_pattern}" "\\1" header "${line}")
    if(NOT EXISTS "${SOURCE}/${header}")
      message(FATAL_ERROR "${from} includes ${header}, which is no file of the project")
    endif()
    string(REPLACE "${line}" "#include <qdxrel/${header}>" text "${text}")
    set_property(GLOBAL APPEND PROPERTY qdx_pending "${header}")
  endforeach()
  set(target "${OUT}/qdxrel/${to}")
  if(EXISTS "${target}")
    file(READ "${target}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${target}" "${text}")
endfunction()

foreach(root IN LISTS ROOTS)
  get_filename_component(name "${root}" NAME)
  stage_file("${SOURCE}/${root}" "${name}")
endforeach()

set(done "")
while(TRUE)
  get_property(pending GLOBAL PROPERTY qdx_pending)
  set_property(GLOBAL PROPERTY qdx_pending "")
  list(REMOVE_DUPLICATES pending)
  list(REMOVE_ITEM pending ${done} "")
  if(NOT pending)
    break()
  endif()
  foreach(header IN LISTS pending)
    stage_file("${SOURCE}/${header}" "${header}")
    list(APPEND done "${header}")
  endforeach()
endwhile()

# Headers that are no longer included leave the staged tree.
file(GLOB_RECURSE staged RELATIVE "${OUT}/qdxrel" "${OUT}/qdxrel/*.h")
foreach(root IN LISTS ROOTS)
  get_filename_component(name "${root}" NAME)
  list(APPEND done "${name}")
endforeach()
foreach(file IN LISTS staged)
  if(NOT file IN_LIST done)
    file(REMOVE "${OUT}/qdxrel/${file}")
  endif()
endforeach()
