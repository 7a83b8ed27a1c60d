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
