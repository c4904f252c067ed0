package com.pexa.druvesdk.plugin;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class PexaQVNotch {
  private PexaQVNotch() {}

  public static String call(String method, String[] args) {
    if (method.equals("getNotchScreen")) {
      Calls.report(700, "{\"hasNotchScreen\":\"true\",\"notchWight\":88}");
    }
    return Calls.note("PexaQVNotch", method, args);
  }
}
