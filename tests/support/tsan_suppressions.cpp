// What ThreadSanitizer is not to report in the tests, since the code is not ours and is not built
// for it: the stand-in servers' HTTP library, whose function-local statics it takes for races, and
// the Java VM's own synchronisation. Every test program is built with this file.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libcpp-httplib.so\n"
         "called_from_lib:libjvm.so\n"
         "race:libjvm.so\n";
}
