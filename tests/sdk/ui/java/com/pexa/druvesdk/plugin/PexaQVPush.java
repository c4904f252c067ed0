package com.pexa.druvesdk.plugin;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class PexaQVPush {
  private PexaQVPush() {}

  public static String call(String method, String[] args) {

    return Calls.note("PexaQVPush", method, args);
  }
}
