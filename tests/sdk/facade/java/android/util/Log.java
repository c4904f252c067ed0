package android.util;

import java.util.ArrayList;
import java.util.List;

/** Stands in for Android's log: it keeps every line that it is given, for the test to read. */
public final class Log {
  private static final List<String> lines = new ArrayList<>();

  private Log() {}

  public static int i(String tag, String msg) {
    return keep(tag, msg);
  }

  public static int d(String tag, String msg) {
    return keep(tag, msg);
  }

  public static int w(String tag, String msg) {
    return keep(tag, msg);
  }

  public static int e(String tag, String msg) {
    return keep(tag, msg);
  }

  /** The lines so far, separated by a zero character, and forgets them. */
  public static synchronized String take() {
    String taken = String.join("\0", lines);
    lines.clear();
    return taken;
  }

  private static synchronized int keep(String tag, String msg) {
    lines.add(tag + msg);
    return 1;
  }
}
