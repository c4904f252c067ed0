package com.pexa.druvesdk;

/** Stands in for the native SDK's class, whose presence the Android channel tests. */
public final class PexaDruveSDK {
  private static final PexaDruveSDK INSTANCE = new PexaDruveSDK();

  public static PexaDruveSDK getInstance() {
    return INSTANCE;
  }

  public String getPexaSDKVersion() {
    return "3.1.0";
  }
}
