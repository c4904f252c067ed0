package com.pexa.druvesdk.utils;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class PexaTools {
  private PexaTools() {}

  public static String call(String method, String[] args) {

    return Calls.note("PexaTools", method, args);
  }
}
