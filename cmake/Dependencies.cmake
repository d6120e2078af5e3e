# Debian's JUCE strips its bundled codecs, so the system FLAC and Ogg Vorbis libraries are linked
# here; without them FLAC and Ogg reading fail to link.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(KELVO_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
