# Run by CPack on the staged tree before it is packed: the package's copyright file and
# changelog in its documentation folder, and they and the manual pages compressed the way Debian
# wants them (gzip -9n: no name, no time stamp).
file(GLOB QDX_STAGED_ROOTS LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share")
if(NOT QDX_STAGED_ROOTS)
  set(QDX_STAGED_ROOTS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
endif()
foreach(share IN LISTS QDX_STAGED_ROOTS)
  # file(COPY), not file(INSTALL): CPack runs this with DESTDIR set to the staged tree.
  file(COPY "${CPACK_QDX_DEBIAN_DIR}/copyright" "${CPACK_QDX_DEBIAN_DIR}/changelog"
       DESTINATION "${share}/doc/${CPACK_PACKAGE_NAME}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(GLOB_RECURSE QDX_STAGED_PAGES "${share}/man/*.[0-9]")
  foreach(file IN LISTS QDX_STAGED_PAGES ITEMS "${share}/doc/${CPACK_PACKAGE_NAME}/changelog")
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${file} failed")
    endif()
  endforeach()
endforeach()
