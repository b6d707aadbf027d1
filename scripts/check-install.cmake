# The install target puts the program, its desktop entry, its icon and its
# document types where a file manager finds them. Run by ctest:
#   cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -P scripts/check-install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(f bin/trivarium share/applications/trivarium.desktop share/mime/packages/trivarium.xml
          share/icons/hicolor/48x48/apps/trivarium.png
          share/icons/hicolor/256x256/apps/trivarium.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/trivarium.desktop entry)
if(NOT entry MATCHES "Exec=trivarium %F" OR NOT entry MATCHES "application/x-trivarium;"
   OR NOT entry MATCHES "application/x-trivarium-handheld;")
  message(FATAL_ERROR "the desktop entry does not open both document types")
endif()
if(NOT entry MATCHES "\nIcon=trivarium\n")
  message(FATAL_ERROR "the desktop entry does not name the program's icon")
endif()
file(READ ${PREFIX}/share/mime/packages/trivarium.xml types)
if(NOT types MATCHES "\\*\\.trv" OR NOT types MATCHES "\\*\\.tr4")
  message(FATAL_ERROR "the document types do not name .trv and .tr4")
endif()
file(REMOVE_RECURSE ${PREFIX})
