package com.pexa.probe;

import com.pexa.engine.PexaMessages;

/** What the bridge's tests call: values of every kind, exceptions, threads and messages. */
public class Probe {
  public static String label = "probe";
  public static long big = 1L << 40;
  public static Probe instance = new Probe("first");

  public final String name;
  public int count = 3;

  public Probe(String name) {
    this.name = name;
  }

  public static Probe make(String name) {
    return new Probe(name);
  }

  public static String echo(String text) {
    return text;
  }

  public static String loneSurrogate() {
    return "\uD800x";
  }

  public static int units(String text) {
    return text.length();
  }

  public static boolean isNull(String text) {
    return text == null;
  }

  public static long sum(int a, long b, double c, float d, boolean add) {
    return add ? a + b + (long) c + (long) d : 0;
  }

  public static String join(Object first, String second) {
    return first + "+" + second;
  }

  public static String count(Integer number) {
    return "number " + number;
  }

  public static String kind(Integer number) {
    return "number";
  }

  public static String kind(String text) {
    return "text " + text;
  }

  public String greet(String whom) {
    count++;
    return name + " greets " + whom;
  }

  public static void fail(String message) {
    throw new IllegalArgumentException(message);
  }

  public static Object allocate(int bytes) {
    return new byte[bytes];
  }

  public static long threadId() {
    return Thread.currentThread().getId();
  }

  public static boolean isThreadAlive(long id) {
    for (Thread thread : Thread.getAllStackTraces().keySet()) {
      if (thread.getId() == id && thread.isAlive()) return true;
    }
    return false;
  }

  public static void sendNow(String object, String method, String argument) {
    PexaMessages.sendMessage(object, method, argument);
  }

  /** Sends the message from a new Java thread and waits until it has been sent. */
  public static void sendFromThread(String object, String method, String argument)
      throws InterruptedException {
    Thread sender = new Thread(() -> PexaMessages.sendMessage(object, method, argument));
    sender.start();
    sender.join();
  }

  @Override
  public String toString() {
    return "Probe " + name;
  }
}
