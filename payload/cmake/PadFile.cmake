# cmake -DFILE=<path> -DSIZE=<bytes> -P PadFile.cmake
# Extends FILE with zero bytes to exactly SIZE bytes; fails when it is already larger.
file(SIZE "${FILE}" size)
if(size GREATER SIZE)
  message(FATAL_ERROR "${FILE} is ${size} bytes, more than the ${SIZE} it must have")
endif()
if(size LESS SIZE)
  execute_process(COMMAND truncate -s ${SIZE} "${FILE}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not pad ${FILE} to ${SIZE} bytes")
  endif()
endif()
