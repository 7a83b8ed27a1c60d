# Sourced by the scripts: the JDK that provides jni.h and libjvm, and the build folder.
arch=$(dpkg --print-architecture)
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-$arch}
[ -d "$JAVA_HOME" ] || export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-$arch
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VEXA_BUILD_DIR:-$top/build}
jobs=$(nproc)
