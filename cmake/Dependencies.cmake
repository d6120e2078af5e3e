# Debian's JUCE strips its bundled codecs, so the system FLAC and Ogg Vorbis libraries are linked
# here; without them FLAC and Ogg reading fail to link.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(KELVO_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
# The screen reader link (source/access): ATK objects, bridged to AT-SPI by at-spi2-atk.
pkg_check_modules(KELVO_ACCESS REQUIRED IMPORTED_TARGET atk atk-bridge-2.0 gio-2.0)
