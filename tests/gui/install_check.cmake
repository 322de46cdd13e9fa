# Installs the build into a scratch prefix and checks what the desktop will read from it.
# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}\n${log}")
endif()

set(entry "${PREFIX}/share/applications/tintora.desktop")
foreach(path bin/tintora share/applications/tintora.desktop share/icons/hicolor/scalable/apps/tintora.svg
             share/mime/packages/tintora.xml)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

find_program(validate desktop-file-validate)
if(NOT validate)
  message(FATAL_ERROR "desktop-file-validate is missing (scripts/deps.sh installs desktop-file-utils)")
endif()
execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${result}\n${out}")
endif()

# The entry opens a file with the program, in German, for the types of the eleven languages'
# default extensions: *.htm *.html, *.pas, *.jav *.java, *.js, *.sql, *.ini, *.vb, *.c, *.h,
# *.ems, *.txt.
file(READ "${entry}" text)
set(mime_types [[text/html;text/x-pascal;text/x-java;application/javascript;application/sql;text/x-ini;text/x-vb;text/x-csrc;text/x-chdr;text/x-emailscript;text/plain;]])
foreach(line "Name=Tintora" "GenericName=Texteditor" "Comment=Textdateien bearbeiten, mit farbiger Syntaxhervorhebung"
             "Exec=tintora %f" "Icon=tintora" "MimeType=@")
  string(REPLACE "@" "${mime_types}" line "${line}")
  string(FIND "${text}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the entry lacks the line \"${line}\"")
  endif()
endforeach()

# The types the MIME database does not know come with our package, each with its extension.
file(READ "${PREFIX}/share/mime/packages/tintora.xml" mime)
foreach(pair "text/x-java|*.jav" "text/x-ini|*.ini" "text/x-vb|*.vb" "text/x-emailscript|*.ems")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 type)
  list(GET pair 1 glob)
  string(FIND "${mime}" "type=\"${type}\"" at_type)
  string(FIND "${mime}" "pattern=\"${glob}\"" at_glob)
  if(at_type LESS 0 OR at_glob LESS at_type)
    message(FATAL_ERROR "the MIME package does not give ${glob} to ${type}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
