# Runs halvo-info with a few settings in its environment and checks what it prints.
set(ENV{HALVO_OUTPUT_PULSE} "my_sink")
set(ENV{HALVO_RENDER} "stereo")
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE result)
message("${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "halvo-info exited with ${result}")
endif()
file(REAL_PATH "${ENGINE}" engine)
foreach(expected IN ITEMS
    "libhalvo_client 1\\.0 \\(\"1\\.0\"\\), engine 1\\.0"
    "libhalvo\\.so +${engine}\n"
    "libhalvo_client\\.so +/"
    "liblog"
    "HALVO_OUTPUT_PULSE += my_sink +default unset: no live output"
    "HALVO_OUTPUT_WAV += \\(unset\\)"
    "HALVO_HRTF"
    "rendering: stereo, no HRTF")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "halvo-info's output has no match for: ${expected}")
  endif()
endforeach()

# What rendering the engine would do, judged as the engine judges the variables: a set but
# empty one counts as its value, not as the default.
foreach(case IN ITEMS
    "HALVO_RENDER=foo|rendering: none: HALVO_RENDER=foo is neither binaural nor stereo, so init fails"
    "HALVO_RENDER=|rendering: none: HALVO_RENDER= is neither binaural nor stereo, so init fails"
    "HALVO_HRTF=/no/such.sofa|rendering: binaural, HRTF /no/such.sofa \\(MISSING: init fails\\)"
    "HALVO_HRTF=|rendering: binaural, HRTF  \\(MISSING: init fails\\)"
    "HALVO_OUTPUT_PULSE=1|rendering: binaural, HRTF /[^ ]+ \\(present\\)")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 setting)
  list(GET case 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HALVO_RENDER --unset=HALVO_HRTF
      --unset=HALVO_OUTPUT_PULSE ${setting} ${PROGRAM}
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "halvo-info with ${setting} (exit ${result}) prints:\n${out}\n"
      "with no match for: ${expected}")
  endif()
endforeach()

# Loading the engine opens no file: a log file that never answers (a FIFO with no reader) does
# not hold halvo-info.
get_filename_component(fifo_dir "${PROGRAM}" DIRECTORY)
set(fifo "${fifo_dir}/halvo_info_log.fifo")
file(REMOVE "${fifo}")
execute_process(COMMAND mkfifo "${fifo}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the FIFO ${fifo}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HALVO_LOG_FILE=${fifo} ${PROGRAM}
  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result TIMEOUT 20)
file(REMOVE "${fifo}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "halvo-info with HALVO_LOG_FILE naming a FIFO: ${result}")
endif()
