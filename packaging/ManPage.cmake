# Writes a manual page from a program's own --help text, so that the page and the program
# cannot disagree about the options. Run as a script:
#   cmake -DEXE=path -DPROGRAM=name -DTEMPLATE=page.in -DOUT=page -DVERSION=x.y.z -DDATE=yyyy-mm-dd
#         -P ManPage.cmake
# The template is roff with @SYNOPSIS@ and @OPTIONS@ where the help text goes; OUT and OUT.gz are
# written. The help text is read as: a first line "usage: PROGRAM ARGS", option lines that start
# with two spaces and a dash, the option and its value form, two or more spaces (one when the
# head fills its column), the description;
# lines indented further continue the description above them; any other line is a paragraph.
cmake_minimum_required(VERSION 3.25)

foreach(var EXE PROGRAM TEMPLATE OUT VERSION DATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${EXE}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "ManPage.cmake: '${EXE} --help' failed (${status}): ${err}")
endif()

# Text for roff: backslashes and dashes escaped, no control character at the start of a line.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "--window WxH" as bold option names and italic arguments.
function(roff_option_head spec out)
  string(REPLACE " " ";" words "${spec}")
  set(head "")
  foreach(word IN LISTS words)
    roff_escape("${word}" escaped)
    if(word MATCHES "^-" AND escaped MATCHES "^([^,]+)(,?)$")
      set(escaped "\\fB${CMAKE_MATCH_1}\\fR${CMAKE_MATCH_2}")
    else()
      set(escaped "\\fI${escaped}\\fR")
    endif()
    string(APPEND head " ${escaped}")
  endforeach()
  string(STRIP "${head}" head)
  set(${out} "${head}" PARENT_SCOPE)
endfunction()

# Semicolons would split CMake's lists; no help text needs one, so they are refused.
if(help MATCHES ";")
  message(FATAL_ERROR "ManPage.cmake: the help text of ${PROGRAM} contains ';'")
endif()
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(synopsis "")
set(options "")
set(first TRUE)
foreach(line IN LISTS lines)
  if(first)
    set(first FALSE)
    if(NOT line MATCHES "^[Uu]sage: +[^ ]+(.*)$")
      message(FATAL_ERROR "ManPage.cmake: the help text of ${PROGRAM} does not start with 'usage:'")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" args)
    roff_escape("${args}" args)
    set(synopsis ".B ${PROGRAM}\n${args}")
    continue()
  endif()
  if(line MATCHES "^  (-[^ ].*)$")
    # An option: its head up to the first gap of two spaces, then its description.
    set(rest "${CMAKE_MATCH_1}")
    if(rest MATCHES "^([^ ]+( [^ ]+)*)  +(.*)$")
      set(spec "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_3}")
    elseif(rest MATCHES "^([^ ]+ [A-Z][^ a-wyz]*) (.*)$")
      # A head too long for its column leaves one space: the option, a value form such as N or
      # HOST[:PORT], then the description; or a flag, then the description.
      set(spec "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
    elseif(rest MATCHES "^([^ ]+) (.*)$")
      set(spec "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
    else()
      set(spec "${rest}")
      set(text "")
    endif()
    roff_option_head("${spec}" head)
    string(APPEND options ".TP\n${head}\n")
    if(NOT text STREQUAL "")
      roff_escape("${text}" text)
      string(APPEND options "${text}\n")
    endif()
  elseif(line MATCHES "^    +([^ ].*)$" AND NOT options STREQUAL "")
    roff_escape("${CMAKE_MATCH_1}" text)
    string(APPEND options "${text}\n")
  elseif(line MATCHES "^ *$")
    continue()
  else()
    string(STRIP "${line}" text)
    roff_escape("${text}" text)
    string(APPEND options ".PP\n${text}\n")
  endif()
endforeach()

string(REGEX REPLACE "\n$" "" options "${options}")
set(SYNOPSIS "${synopsis}")
set(OPTIONS "${options}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
# -n: no name or time stamp in the archive, so the same page gives the same bytes.
execute_process(COMMAND gzip -9 -n -f -k "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ManPage.cmake: gzip failed on ${OUT}")
endif()
