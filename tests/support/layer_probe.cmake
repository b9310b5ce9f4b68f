# cmake -DCOMMANDS=compile_commands.json -DTARGET=lib -DPROBE=file.cpp
#       -DEXPECT=ok|regex -P layer_probe.cmake
# Compiles PROBE with exactly the flags a source of the library TARGET is
# compiled with (as the build wrote them down), checking the syntax only.
# EXPECT=ok: it must compile. Otherwise it must fail, with compiler output that
# matches the regex, so that a probe broken for another reason does not pass.
file(READ "${COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command)
foreach(i RANGE ${last})
  string(JSON line GET "${commands}" ${i} command)
  if(line MATCHES "/${TARGET}\\.dir/")
    set(command "${line}")
    string(JSON directory GET "${commands}" ${i} directory)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no source of ${TARGET} in ${COMMANDS}")
endif()

# Drop the output, the source and the dependency file, keep every other flag.
separate_arguments(words UNIX_COMMAND "${command}")
set(args)
set(skip FALSE)
foreach(word IN LISTS words)
  if(skip)
    set(skip FALSE)
  elseif(word MATCHES "^-(o|c|MF|MT|MQ)$")
    set(skip TRUE)
  elseif(NOT word STREQUAL "-MD")
    list(APPEND args "${word}")
  endif()
endforeach()
execute_process(COMMAND ${args} -fsyntax-only "${PROBE}"
  WORKING_DIRECTORY "${directory}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "ok")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROBE} does not compile as part of ${TARGET}:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${PROBE} compiles as part of ${TARGET}, but must not")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${PROBE} fails as part of ${TARGET}, but not with \"${EXPECT}\":\n${output}")
else()
  message(STATUS "${PROBE} refused as part of ${TARGET}, as it must be")
endif()
