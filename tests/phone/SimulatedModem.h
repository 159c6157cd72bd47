/*
 * Runs a ModemSim of its own for each test that derives from this fixture. The constructor writes
 * the directory and port number into the options, and SetUp starts the modem or fails with its
 * error text. A derived SetUp has to call this one before it opens the port.
 */
#pragma once
// A simulated modem published as COM4 in a fresh working directory.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ModemSim.h"
#include "support/TempWorkDir.h"

class SimulatedModemTest : public ::testing::Test {
 protected:
  static constexpr int kPortNumber = 4;

  explicit SimulatedModemTest(modem_sim::ModemSimOptions options = {}) : sim_(WithDir(options, dir_.path())) {}

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim_.Start(&error)) << error;
  }

  static double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Must stay above sim_: members are built in this order, and sim_ takes its path from dir_. The
  // directory is also destroyed after the modem.
  TempWorkDir dir_;
  modem_sim::ModemSim sim_;

 private:
  static modem_sim::ModemSimOptions WithDir(modem_sim::ModemSimOptions options, const std::string& dir) {
    options.dir = dir;
    options.portNumber = kPortNumber;
    return options;
  }
};
