# SPDX-License-Identifier: MIT
# Fails when a file includes a header its layer may not see. The program reaches the virtual PC
# only through platform/*.h; the virtual PC never sees the program; only host/ sees both sides.
# The program's folders are layers of their own, in the order of their allowed lists.
# Inside the virtual PC a device includes only devices below it, and the interfaces
# (platform/*.h) include no device at all. Every spelling counts: "#  include", <...> and
# paths relative to the including file.
# Run as: cmake -DSOURCE_DIR=... -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)

# The devices of the virtual PC, bottom to top: each may include only those before it.
set(device_order
  posix cp437 device_access exit_notes error_stop
  display keyboard sound
  terminal console
  disk_images file_systems drives
  dos interpreter
  printer
  escp
  paper
  documents
  machine)

# The rooms some devices are split into, bottom to top: a room includes only rooms before it
# (and itself), so no two folders include each other.
set(rooms_disk_images disk_images disk_images/flux disk_images/sealed_helper)
set(rooms_documents documents/staging documents/pdf documents documents/cups)

# The layers: the program's five folders, the host and the virtual PC, each with the folders
# it may include from.
set(project_folders platform program/state program/screen program/capture program/labels program/control host)
set(top_folders platform program host)
set(program_interfaces "platform/[^/]+\\.h$")
set(allowed_platform "platform/")
set(allowed_program/state "program/state/;${program_interfaces}")
set(allowed_program/screen "program/state/;program/screen/;${program_interfaces}")
set(allowed_program/capture "program/state/;program/capture/;program/screen/;${program_interfaces}")
set(allowed_program/labels "program/state/;program/labels/;program/capture/;program/screen/;${program_interfaces}")
set(allowed_program/control "program/;${program_interfaces}")
set(allowed_host "program/;host/;platform/")

# The header as a path from the top of the tree; empty for a system or library header.
function(resolve_header file delimiter header out)
  get_filename_component(dir "${file}" DIRECTORY)
  string(REGEX MATCH "^[^/]+" first "${header}")
  list(FIND top_folders "${first}" known)
  if(header MATCHES "^\\.\\.?/" OR (known EQUAL -1 AND EXISTS "${SOURCE_DIR}/${dir}/${header}"))
    get_filename_component(absolute "${header}" ABSOLUTE BASE_DIR "${SOURCE_DIR}/${dir}")
    file(RELATIVE_PATH header "${SOURCE_DIR}" "${absolute}")
  elseif(known EQUAL -1 AND delimiter STREQUAL "<")
    set(header "")
  endif()
  set(${out} "${header}" PARENT_SCOPE)
endfunction()

# Why a file may not include a header of another room of its own device; empty when it may.
function(room_violation file header device out)
  set(reason "")
  get_filename_component(from_dir "${file}" DIRECTORY)
  get_filename_component(to_dir "${header}" DIRECTORY)
  string(REGEX REPLACE "^platform/" "" from_room "${from_dir}")
  string(REGEX REPLACE "^platform/" "" to_room "${to_dir}")
  if(NOT from_room STREQUAL to_room)
    list(FIND rooms_${device} "${from_room}" from_level)
    list(FIND rooms_${device} "${to_room}" to_level)
    if(from_level EQUAL -1 OR to_level EQUAL -1)
      set(reason "a room missing from its device's room order")
    elseif(to_level GREATER from_level)
      set(reason "an upward include between rooms")
    endif()
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

# Why a file of the virtual PC may not include the header; empty when it may.
function(device_violation file header out)
  set(reason "")
  string(REGEX MATCH "^platform/([^/]+)/" from_match "${file}")
  set(from "${CMAKE_MATCH_1}")
  string(REGEX MATCH "^platform/([^/]+)/" to_match "${header}")
  set(to "${CMAKE_MATCH_1}")
  if(NOT to_match)
    # An interface, or no device header at all.
  elseif(NOT from_match)
    set(reason "an interface includes a device")
  elseif(from STREQUAL to)
    room_violation("${file}" "${header}" "${from}" reason)
  else()
    list(FIND device_order "${from}" from_level)
    list(FIND device_order "${to}" to_level)
    if(from_level EQUAL -1 OR to_level EQUAL -1)
      set(reason "a device missing from the device order")
    elseif(to_level GREATER from_level)
      set(reason "an upward include")
    endif()
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

# What is left of a graph once every node that leads nowhere, and every node nothing leads to,
# is taken away again and again: the nodes on include cycles. Edges of node N are in
# edges_<N>, as a list of nodes.
function(nodes_on_cycles nodes out)
  foreach(direction out in)
    set(changed TRUE)
    while(changed)
      set(changed FALSE)
      set(kept "")
      foreach(node ${nodes})
        set(linked FALSE)
        if(direction STREQUAL "out")
          foreach(target ${edges_${node}})
            list(FIND nodes "${target}" at)
            if(NOT at EQUAL -1)
              set(linked TRUE)
              break()
            endif()
          endforeach()
        else()
          foreach(source ${nodes})
            list(FIND edges_${source} "${node}" at)
            if(NOT at EQUAL -1)
              set(linked TRUE)
              break()
            endif()
          endforeach()
        endif()
        if(linked)
          list(APPEND kept "${node}")
        else()
          set(changed TRUE)
        endif()
      endforeach()
      set(nodes "${kept}")
    endwhile()
  endforeach()
  set(${out} "${nodes}" PARENT_SCOPE)
endfunction()

# A file and the header of the same name are one node; so is each folder.
function(add_edge kind from to)
  if(from STREQUAL to)
    return()
  endif()
  list(APPEND ${kind}_nodes "${from}")
  list(APPEND edges_${kind}_${from} "${kind}_${to}")
  set(${kind}_nodes "${${kind}_nodes}" PARENT_SCOPE)
  set(edges_${kind}_${from} "${edges_${kind}_${from}}" PARENT_SCOPE)
endfunction()

set(violations "")
set(file_nodes "")
set(folder_nodes "")
foreach(layer ${project_folders})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      resolve_header("${file}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" header)
      if(header STREQUAL "")
        continue()
      endif()
      string(REGEX REPLACE "\\.[^./]*$" "" from_node "${file}")
      string(REGEX REPLACE "\\.[^./]*$" "" to_node "${header}")
      add_edge(file "${from_node}" "${to_node}")
      get_filename_component(from_folder "${file}" DIRECTORY)
      get_filename_component(to_folder "${header}" DIRECTORY)
      add_edge(folder "${from_folder}" "${to_folder}")
      set(ok FALSE)
      foreach(pattern ${allowed_${layer}})
        if(header MATCHES "^${pattern}")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND violations "  ${file} includes ${header}: across a wall\n")
      elseif(layer STREQUAL "platform")
        device_violation("${file}" "${header}" reason)
        if(reason)
          string(APPEND violations "  ${file} includes ${header}: ${reason}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(kind file folder)
  list(REMOVE_DUPLICATES ${kind}_nodes)
  set(named "")
  foreach(node ${${kind}_nodes})
    list(APPEND named "${kind}_${node}")
  endforeach()
  nodes_on_cycles("${named}" cyclic)
  if(cyclic)
    string(REPLACE "${kind}_" "" cyclic "${cyclic}")
    string(REPLACE ";" ", " cyclic "${cyclic}")
    string(APPEND violations "  an include cycle among the ${kind}s ${cyclic}\n")
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes across the layers:\n${violations}")
endif()
message(STATUS "every include stays inside its layer")
