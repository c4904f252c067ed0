package com.pexa.druvesdk.bugly;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class BuglyManager {
  private BuglyManager() {}

  public static String call(String method, String[] args) {

    return Calls.note("BuglyManager", method, args);
  }
}
