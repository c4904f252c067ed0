package com.pexa.tools;

/**
 * Stands in for the game's activity with the device tools' methods. Plug-in calls go to the class
 * that they name, as on the phone; each stand-in plug-in has one static entry, call.
 */
public class ToolsActivity {
  public static ToolsActivity currentActivity = new ToolsActivity();

  /** The package manager's answer about the app. */
  public static final class PackageInfo {
    public int versionCode;
  }

  /** Stands in for the package manager. */
  public static final class PackageManager {
    public PackageInfo getPackageInfo(String packageName, int flags) {
      Calls.note("packages", "getPackageInfo", packageName, Integer.toString(flags));
      PackageInfo info = new PackageInfo();
      info.versionCode = Integer.parseInt(Calls.note("packages", "versionCode"));
      return info;
    }
  }

  public void callPluginFunc(String className, String methodName, String[] args)
      throws Exception {
    invoke(className, methodName, args);
  }

  public String callPluginFuncWithReturn(String className, String methodName, String[] args)
      throws Exception {
    return invoke(className, methodName, args);
  }

  private static String invoke(String className, String methodName, String[] args)
      throws Exception {
    return (String)
        Class.forName(className)
            .getMethod("call", String.class, String[].class)
            .invoke(null, methodName, args);
  }

  public boolean checkPermission(String permission) {
    return "true".equals(Calls.note("activity", "checkPermission", permission));
  }

  public void requestPermissions(String json) {
    Calls.note("activity", "requestPermissions", json);
  }

  public void setWebViewConfig(String json) {
    Calls.note("activity", "setWebViewConfig", json);
  }

  public void createWebView() {
    Calls.note("activity", "createWebView");
  }

  public PackageManager getPackageManager() {
    return "none".equals(Calls.note("activity", "getPackageManager"))
        ? null
        : new PackageManager();
  }

  public String getPackageName() {
    Calls.note("activity", "getPackageName");
    return "com.example.test";
  }
}
