package com.pexa.druvesdk.plugin;

import com.pexa.tools.Calls;

/** Stands in for the Android side's plug-in of the same name. */
public final class PexaAD {
  private PexaAD() {}

  public static String call(String method, String[] args) {

    return Calls.note("PexaAD", method, args);
  }
}
