// A fixture for tests that run the tintora-tool binary in a temporary folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tintora_tool_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The path of a file in the folder, quoted for the shell.
    std::string Q(const std::string& name) const { return "'" + Path(name) + "'"; }
    void Write(const std::string& name, const std::string& data) const {
        std::ofstream(Path(name), std::ios::binary) << data;
    }
    std::string Read(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Runs the tool with ARGS (shell words); returns the exit status, with stdout in out_ and
    // stderr in err_.
    int Run(const std::string& args) {
        std::string cmd = std::string("'") + TINTORA_TOOL_PATH + "' " + args + " >" + Q("tool.stdout") + " 2>" +
                          Q("tool.stderr");
        int status = std::system(cmd.c_str());
        out_ = Read("tool.stdout");
        err_ = Read("tool.stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir_;
    std::string out_, err_;
};
