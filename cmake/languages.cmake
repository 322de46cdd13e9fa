# The built-in languages. Each script in languages/ is compiled at build time by tintora-langc,
# a small host program on the core libraries, into a C++ source that holds its stored value;
# the sources and the language table form the library tintora_languages. A script that does
# not compile fails the build with the compiler's message, line and column.

add_executable(tintora-langc ${CMAKE_SOURCE_DIR}/tools/langc/langc.cpp)
target_link_libraries(tintora-langc PRIVATE tintora_script)

# The eleven languages, named as on the tool's command line; each has languages/NAME.syn.
set(TINTORA_LANGUAGES html pascal java javascript sql ini vbscript c cpp email plain)

# Scripts may share pieces through include files; any change to one recompiles them all.
file(GLOB TINTORA_LANGUAGE_INCLUDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/languages/*.inc)

set(TINTORA_LANGUAGE_SOURCES)
foreach(lang IN LISTS TINTORA_LANGUAGES)
  set(script ${CMAKE_SOURCE_DIR}/languages/${lang}.syn)
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "missing syntax script languages/${lang}.syn")
  endif()
  set(out ${CMAKE_BINARY_DIR}/languages/lang_${lang}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/languages
    COMMAND tintora-langc ${script} ${lang} ${out}
    DEPENDS tintora-langc ${script} ${TINTORA_LANGUAGE_INCLUDES}
    # Quoted includes name files beside the scripts, as angle ones do.
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/languages
    COMMENT "Compiling syntax script ${lang}.syn"
    VERBATIM)
  list(APPEND TINTORA_LANGUAGE_SOURCES ${out})
endforeach()

add_library(tintora_languages STATIC
  ${CMAKE_SOURCE_DIR}/languages/builtin_languages.cpp
  ${CMAKE_SOURCE_DIR}/languages/extension_lists.cpp
  ${TINTORA_LANGUAGE_SOURCES})
target_link_libraries(tintora_languages PUBLIC tintora_parser)
target_include_directories(tintora_languages PUBLIC ${CMAKE_SOURCE_DIR})
