package com.pexa.player;

import com.pexa.engine.PexaMessages;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Stands in for the game's activity with the native SDK's methods. It notes every call, answers
 * from a table that the test fills, and reports results from threads of its own, as the native
 * SDK does.
 */
public class PlayerActivity {
  public static PlayerActivity currentActivity = new PlayerActivity();

  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> answers = new HashMap<>();

  /** Sets what a method answers; a method without an answer returns null or false. */
  public static synchronized void answer(String method, String value) {
    answers.put(method, value);
  }

  /** Forgets every call and answer, for a test that starts afresh in the same Java VM. */
  public static synchronized void forget() {
    calls.clear();
    answers.clear();
  }

  /** The calls so far, one a line, and forgets them. */
  public static synchronized String takeCalls() {
    String taken = String.join("\n", calls);
    calls.clear();
    return taken;
  }

  private static synchronized String note(String call, String method) {
    calls.add(call);
    return answers.get(method);
  }

  /** Sends a result as the native SDK does: from another thread, to the SDK's bridge. */
  public static void report(int code, String msg) {
    String json = "{\"code\":" + code + ",\"msg\":" + quote(msg) + "}";
    Thread sender =
        new Thread(() -> PexaMessages.sendMessage("(pexasdk_callback)", "OnAndroidResult", json));
    sender.start();
    try {
      sender.join();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  private static String quote(String text) {
    StringBuilder quoted = new StringBuilder("\"");
    for (char c : text.toCharArray()) {
      if (c == '"' || c == '\\') quoted.append('\\');
      quoted.append(c);
    }
    return quoted.append('"').toString();
  }

  public void engineInitPexa() {
    note("engineInitPexa()", "engineInitPexa");
    report(101, "{\"channel\":\"native\"}");
  }

  public void login() {
    String result = note("login()", "login");
    if (result != null) report(Integer.parseInt(result.substring(0, 3)), result.substring(4));
  }

  public void setLoginExtension(String data) {
    note("setLoginExtension(" + data + ")", "setLoginExtension");
  }

  public String getSDKExtension() {
    return note("getSDKExtension()", "getSDKExtension");
  }

  public void pay(String json) {
    note("pay(" + json + ")", "pay");
  }

  public void submitExtraData(String json) {
    note("submitExtraData(" + json + ")", "submitExtraData");
  }

  public boolean isSupportLogout() {
    return "true".equals(note("isSupportLogout()", "isSupportLogout"));
  }

  public void logout() {
    note("logout()", "logout");
  }

  public boolean isSupportSwitchLogin() {
    return "true".equals(note("isSupportSwitchLogin()", "isSupportSwitchLogin"));
  }

  public void switchLogin() {
    note("switchLogin()", "switchLogin");
  }

  public boolean isSupportExit() {
    return "true".equals(note("isSupportExit()", "isSupportExit"));
  }

  public void exit() {
    note("exit()", "exit");
  }

  public String getInitUrl() {
    return note("getInitUrl()", "getInitUrl");
  }

  public String getPexaCenterDomain() {
    return note("getPexaCenterDomain()", "getPexaCenterDomain");
  }

  public String getPexaRoleDomain() {
    return note("getPexaRoleDomain()", "getPexaRoleDomain");
  }

  public String getChannelId() {
    return note("getChannelId()", "getChannelId");
  }

  public String getSubChannelId() {
    return note("getSubChannelId()", "getSubChannelId");
  }

  public String extendFunc(String name, String json) {
    return note("extendFunc(" + name + ", " + json + ")", "extendFunc");
  }

  public String notifyNative(int code, String data) {
    note("notifyNative(" + code + ", " + data + ")", "notifyNative");
    return "ignored";
  }

  public void dealProductList(String data) {
    note("dealProductList(" + data + ")", "dealProductList");
  }

  public String getPexaSDKParam(String key) {
    return note("getPexaSDKParam(" + key + ")", "param " + key);
  }
}
