package com.pexa.druvesdk.crashlytics;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class CrashlyticsManager {
  private CrashlyticsManager() {}

  public static String call(String method, String[] args) {

    return Calls.note("CrashlyticsManager", method, args);
  }
}
