# Reproducibility check of the sound library (run by ctest): builds the library a second time into
# a scratch folder with a different number of threads and compares every file byte for byte with
# the build's resources.
#   cmake -DGENERATOR=... -DMANIFEST=... -DRESOURCES=... -DSCRATCH=... -P ContentCompare.cmake

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND "${GENERATOR}" --out "${SCRATCH}/resources" --manifest "${MANIFEST}"
            --notice "${SCRATCH}/NOTICE" --work "${SCRATCH}/work" --threads 2
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The second build of the sound library failed.")
endif()

# The library's own files only: other generators write into the same folder.
file(GLOB built RELATIVE "${RESOURCES}" "${RESOURCES}/acoustic*.zip" "${RESOURCES}/design*.zip"
     "${RESOURCES}/expansion*.zip")
list(APPEND built timbres.json acoustic.json expansion.json design.json)
list(LENGTH built count)
if(count LESS 53)
    message(FATAL_ERROR "The build's resources folder holds only ${count} library files.")
endif()
foreach(name IN LISTS built)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${RESOURCES}/${name}" "${SCRATCH}/resources/${name}"
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${name} differs between two builds of the sound library.")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "${count} library files are identical in two builds.")
