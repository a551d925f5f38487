/*
 * Gives each test a throwaway temporary folder. SetUp creates it, redirects the home and XDG
 * variables into it, and fills in the paths the settings code is expected to use under those
 * roots; TearDown deletes the whole tree. writeFile and readFile move raw bytes, so tests can
 * compare exact text, line ends included.
 */
#pragma once
#include "engine/setup/setup_writes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Each test gets a private home: HOME and the XDG variables point into a temporary folder, so the
// real home folder is never touched.
class SettingsEnv : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "vx_settings_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, so tmpl then holds the created
        // folder's name.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // Expected default locations under the redirected roots; the variables point there, but
        // SetUp creates none of these folders.
        resultsDefault = root + "/home/Documents/Halvorn Vuvezeriziv Ltd/Veltrix3/Results";
        appDataDefault = root + "/data/Halvorn Vuvezeriziv Ltd/Veltrix3";
        iniPath = root + "/config/Halvorn Vuvezeriziv Ltd/Veltrix.INI";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void writeFile(const std::string& path, const std::string& text) {
        // Parent folders are made first so a test can write anywhere under root; binary mode keeps
        // '\n' and '\r\n' exactly as given.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root, resultsDefault, appDataDefault, iniPath;
};
