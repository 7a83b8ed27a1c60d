# Sourced by the scripts: the build folder and the number of jobs. The JDK is found by the
# configure itself (JAVA_HOME when set, else the JDK behind javac: cmake/vexa_audio-java-home.cmake).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VEXA_BUILD_DIR:-$top/build}
jobs=$(nproc)
