# Reuse compiled objects across build trees when ccache is installed (developer machines);
# a clean CI machine simply compiles everything once.
find_program(KELVO_CCACHE ccache)
if(KELVO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${KELVO_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${KELVO_CCACHE}")
endif()
