package com.pexa.defaultnotch;

import com.pexa.tools.Calls;

/** Stands in for the small notch service that some builds carry without the native SDK. */
public final class Notch {
  private static final Notch INSTANCE = new Notch();

  public Object activity;

  public static Notch getInstance() {
    return INSTANCE;
  }

  public boolean hasNotch() {
    Calls.note("notch", "hasNotch", activity == null ? "no activity" : "activity");
    return true;
  }

  public void setCenterURl(String url) {
    Calls.note("notch", "setCenterURl", url);
  }

  public void getNotchScreen() {
    Calls.note("notch", "getNotchScreen");
    Calls.report(700, "{\"hasNotchScreen\":\"true\",\"notchWight\":96}");
  }

  public void getDeviceInfo() {
    Calls.note("notch", "getDeviceInfo");
    Calls.report(701, "{\"status\":1,\"isEmulator\":\"false\"}");
  }

  public void openNotchScreen() {
    Calls.note("notch", "openNotchScreen");
    Calls.report(702, "{}");
  }
}
