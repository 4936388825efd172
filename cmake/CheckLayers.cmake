# Fails when a folder includes one above it in the layering (by "folder/…", <folder/…> or a
# relative path), a core folder or cli includes Qt or names a Qt type, or a folder without windows
# includes Qt Widgets:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Top to bottom: app (viewer) -> preview -> find, session; cli/drawing (the qdx commands that draw)
# -> cli (qdx itself, without Qt) -> session; session -> engine -> the devices (rtf, matrix,
# device) -> render -> archive, platform. The Qt parts beside them: platform/qtwidgets
# (dialogs) for app and preview only; platform/qt (Qt GUI) below the session's Qt half
# (session/qt), resources below platform/qt. examples, bench and fuzz are host programs of the
# core; bench/app measures Qt Widgets alone and includes nothing of ours; tests may include anything.
cmake_minimum_required(VERSION 3.25)

set(core platform archive render device rtf matrix engine find session)
# Without Qt: the core, and qdx itself (its drawing part has Qt).
set(without_qt ${core} cli)
set(allowed_platform platform)
set(allowed_platform/testing platform platform/testing)
set(allowed_resources resources)
set(allowed_platform/qt platform platform/qt resources)
set(allowed_platform/qtwidgets platform/qtwidgets ${allowed_platform/qt})
set(allowed_archive archive platform)
set(allowed_render render archive platform)
set(allowed_device device render archive platform)
set(allowed_rtf rtf device render archive platform)
set(allowed_matrix matrix device render archive platform)
set(allowed_engine engine rtf matrix device render archive platform)
set(allowed_find find engine rtf matrix device render archive platform)
set(allowed_session session engine rtf matrix device render archive platform)
set(allowed_session/qt session/qt ${allowed_session} platform/qt resources)
set(allowed_preview preview find platform/qtwidgets ${allowed_session/qt})
set(allowed_app app preview platform/qtwidgets ${allowed_session/qt})
set(allowed_cli cli ${allowed_session})
set(allowed_cli/drawing cli/drawing cli ${allowed_session/qt})
set(allowed_examples examples ${allowed_session/qt})
set(allowed_bench bench find ${allowed_session/qt} platform/testing)
set(allowed_bench/app bench/app)
set(allowed_fuzz fuzz ${allowed_session} platform/testing)
set(folders platform/testing platform/qt platform/qtwidgets session/qt platform resources archive render device rtf matrix engine find session
            preview app cli cli/drawing examples bench bench/app fuzz)
set(known ${folders} tests)
# Programs and libraries without windows: no Qt Widgets or Qt PrintSupport header.
set(headless ${core} platform/qt session/qt resources cli cli/drawing examples bench fuzz)
set(widget_headers QApplication QWidget QDialog QMainWindow QMessageBox QPrinter QPrinterInfo QPrintDialog
                   QPageSetupDialog)

# Sets out_var to the longest folder of the list candidates that path starts with ("" if none).
function(longest_folder_of path candidates out_var)
  set(longest "")
  foreach(folder IN LISTS ${candidates})
    if(path MATCHES "^${folder}/")
      string(LENGTH "${folder}" length)
      string(LENGTH "${longest}" longest_length)
      if(length GREATER longest_length)
        set(longest "${folder}")
      endif()
    endif()
  endforeach()
  set(${out_var} "${longest}" PARENT_SCOPE)
endfunction()

set(failures "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(file IN LISTS files)
  if(file MATCHES "^(build|tests)/")
    continue()
  endif()
  # The folder a file belongs to.
  longest_folder_of("${file}" folders owner)
  if(owner STREQUAL "")
    continue()
  endif()
  if(owner IN_LIST without_qt)
    # A Qt class name outside a comment (forward declarations too).
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "(^|[^A-Za-z0-9_])Q[A-Z][a-z]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "//.*$" "" code "${line}")
      if(NOT code MATCHES "^[ \t]*#[ \t]*include" AND code MATCHES "(^|[^A-Za-z0-9_])(Q[A-Z][a-z][A-Za-z0-9_]*)")
        string(APPEND failures "${file}: a Qt type in the core: ${CMAKE_MATCH_2}\n")
      endif()
    endforeach()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" target "${line}")
    if(target MATCHES "^Q" AND owner IN_LIST without_qt)
      string(APPEND failures "${file}: Qt in the core: ${target}\n")
      continue()
    endif()
    string(REGEX REPLACE "^.*/" "" header "${target}")
    if(owner IN_LIST headless AND (target MATCHES "^Qt(Widgets|PrintSupport)/" OR header IN_LIST widget_headers))
      string(APPEND failures "${file}: Qt Widgets in a program without windows: ${target}\n")
      continue()
    endif()
    # Every target shares one include root, so <folder/…> reaches a folder as "folder/…" does; a
    # relative include reaches the folder it resolves to from the including file.
    if(target MATCHES "^\\.\\.?/")
      get_filename_component(from "${file}" DIRECTORY)
      cmake_path(SET resolved NORMALIZE "${from}/${target}")
      if(resolved MATCHES "^\\.\\./")
        string(APPEND failures "${file}: includes outside the tree (${target})\n")
        continue()
      endif()
      set(target "${resolved}")
    endif()
    # The folder included from.
    longest_folder_of("${target}" known included)
    if(included STREQUAL "" OR included IN_LIST allowed_${owner})
      continue()
    endif()
    string(APPEND failures "${file}: ${owner}/ includes ${included}/ (${target})\n")
  endforeach()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "Includes against the layering:\n${failures}")
endif()
message(STATUS "Every include follows the layering")
