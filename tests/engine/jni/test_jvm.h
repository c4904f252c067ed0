// A Java VM for the tests, started once per process with -Xcheck:jni, so that a misuse of JNI
// ends the test, and with a small heap, so that leaked references soon show.
#pragma once

#include <string>
#include <vector>

struct JavaVM_;

namespace Pexa::Testing {

// The VM, started by the first call with the engine's own classes and these jars on its class
// path; later calls return the same VM and ignore their arguments. Fails the test when Java
// cannot start.
JavaVM_* StartJvm(const std::vector<std::string>& jars);

// The engine's own Java classes.
std::string EngineJar();

}  // namespace Pexa::Testing
