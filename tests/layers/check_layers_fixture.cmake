# SPDX-License-Identifier: MIT
# The layer check on a small tree with one fault per spelling: each is caught, and the
# includes that are allowed are not reported.
# Run as: cmake -DCHECK=check_layers.cmake -DFIXTURE=fixture -P check_layers_fixture.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree of faults:\n${output}")
endif()
set(expected
  "platform/sound/spaced.cpp includes platform/printer/printer_sink.h: an upward include"
  "platform/sound/angled.cpp includes platform/documents/cups/cups_sink.h: an upward include"
  "platform/sound/relative.cpp includes platform/machine/virtual_pc.h: an upward include"
  "platform/leaky.h includes platform/display/video.h: an interface includes a device"
  "platform/newroom/unplaced.cpp includes platform/posix/unique_fd.h: a device missing from the device order"
  "platform/documents/pdf/upward.cpp includes platform/documents/cups/cups_sink.h: an upward include between rooms"
  "program/state/wall.cpp includes platform/sound/speaker_device.h: across a wall"
  "an include cycle among the files platform/sound/ping, platform/sound/pong"
  "an include cycle among the folders host/one, host/two")
foreach(line ${expected})
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not caught: ${line}\n${output}")
  endif()
endforeach()
string(FIND "${output}" "fine.cpp" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an allowed include was refused:\n${output}")
endif()
