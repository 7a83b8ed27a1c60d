# Runs halvo-info with a few settings in its environment and checks what it prints, then holds
# its verdict on a table of environments against what vexa_audio_create() does in each.
cmake_policy(SET CMP0007 NEW)  # a case with no variable set keeps its empty field
set(ENV{HALVO_OUTPUT_PULSE} "my_sink")
set(ENV{PULSE_SERVER} "unix:${WORK}/no_server")  # no sound server answers there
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
# empty one counts as its value, not as the default. No sound server answers at PULSE_SERVER.
set(no_server "PULSE_SERVER=unix:${WORK}/no_server")
foreach(case IN ITEMS
    "HALVO_RENDER=foo|1|rendering: none: HALVO_RENDER=foo is neither binaural nor stereo, so init fails"
    "HALVO_RENDER=|1|rendering: none: HALVO_RENDER= is neither binaural nor stereo, so init fails"
    "HALVO_HRTF=/no/such.sofa|1|rendering: binaural, HRTF /no/such.sofa \\(MISSING: init fails\\)"
    "HALVO_HRTF=|1|rendering: binaural, HRTF  \\(MISSING: init fails\\)"
    "HALVO_OUTPUT_PULSE=1|0|rendering: binaural, HRTF /[^ ]+ \\(present\\)\n  [0-9]+ directions, elevations -?[0-9]+ to -?[0-9]+ degrees, [0-9]+ taps at 48 kHz\n")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 setting)
  list(GET case 1 exit_code)
  list(GET case 2 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HALVO_RENDER --unset=HALVO_HRTF
      --unset=HALVO_OUTPUT_PULSE ${no_server} ${setting} ${PROGRAM}
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE result TIMEOUT 20)
  if(NOT result EQUAL exit_code OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "halvo-info with ${setting} (exit ${result}, expected ${exit_code}) "
      "prints:\n${out}\nwith no match for: ${expected}")
  endif()
endforeach()

# The verdict is init's: for each environment, halvo-info's exit status says whether
# vexa_audio_create() returns NULL, and every reason it warns or fails with is a line the
# engine logs in that create. Each case: the variables set (","-separated), the exit status,
# and a verdict line expected. A log file that never answers (a FIFO with no reader) holds
# neither program.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(fifo "${WORK}/log.fifo")
execute_process(COMMAND mkfifo "${fifo}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the FIFO ${fifo}")
endif()
set(cases
    "|0|init: succeeds \\(0 warnings\\)"
    "HALVO_HRTF=/etc/passwd|1|FAILS +HRTF file /etc/passwd: "
    "HALVO_FRAMES_PER_SECOND=60fps|1|FAILS +HALVO_FRAMES_PER_SECOND=60fps: expected an integer"
    "HALVO_FRAMES_PER_SECOND=0|1|FAILS +HALVO_FRAMES_PER_SECOND=0: expected an integer"
    "HALVO_MAX_SOUND_MB=lots|1|FAILS +HALVO_MAX_SOUND_MB=lots: expected an integer"
    "HALVO_OUTPUT_WAV_FORMAT=mp3|1|FAILS +HALVO_OUTPUT_WAV_FORMAT=mp3: expected float or pcm16"
    "HALVO_OUTPUT_WAV=${WORK}|1|FAILS +HALVO_OUTPUT_WAV=${WORK}: a folder, not a regular file"
    "HALVO_RENDERER=stereo|0|WARNING +HALVO_RENDERER: not a setting of this engine, ignored"
    "HALVO_LOG_LEVEL=loud|0|WARNING +HALVO_LOG_LEVEL=loud: expected an unsigned decimal"
    "HALVO_LOG_FILE=${fifo}|0|WARNING +HALVO_LOG_FILE=${fifo}: cannot open the file \\(a FIFO"
    "HALVO_OUTPUT_PULSE=1,HALVO_RENDER=stereo|0|WARNING +HALVO_OUTPUT_PULSE=1: no sound server reachable"
    "HALVO_RENDER=stereo,HALVO_HRTF=/etc/passwd|0|ok +HALVO_HRTF=/etc/passwd: not read \\(stereo")
set(unset_all)
foreach(variable IN ITEMS OUTPUT_WAV OUTPUT_WAV_FORMAT OUTPUT_PULSE FRAMES_PER_SECOND MAX_SOUND_MB
    LOG_LEVEL LOG_FILE RENDER HRTF)
  list(APPEND unset_all --unset=HALVO_${variable})
endforeach()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 settings)
  list(GET case 1 exit_code)
  list(GET case 2 expected)
  string(REPLACE "," ";" settings "${settings}")
  set(environment ${CMAKE_COMMAND} -E env ${unset_all} ${no_server} ${settings})
  execute_process(COMMAND ${environment} ${PROGRAM} WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE result TIMEOUT 20)
  if(NOT result EQUAL exit_code OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "halvo-info with '${settings}' (exit ${result}, expected ${exit_code}) "
      "prints:\n${out}\nwith no match for: ${expected}")
  endif()
  execute_process(COMMAND ${environment} ${CREATE} WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE created ERROR_VARIABLE log RESULT_VARIABLE create_result TIMEOUT 20)
  if(NOT create_result EQUAL result)
    message(FATAL_ERROR "with '${settings}' halvo-info exits ${result} but vexa_audio_create "
      "says ${created}(exit ${create_result}); its log:\n${log}")
  endif()
  string(REGEX MATCHALL "\n  (WARNING|FAILS) +[^\n]+" judged "${out}")
  foreach(line IN LISTS judged)
    string(REGEX REPLACE "^\n  (WARNING|FAILS) +" "" reason "${line}")
    string(FIND "${log}" "${reason}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "with '${settings}' halvo-info judges \"${reason}\", which "
        "vexa_audio_create does not log:\n${log}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")
