#pragma once
// A 3D object stand-in for update batches: each applied update is logged as
// its name, the normals flag and the rebuild flag ("a11").
#include "runtime/classes/script_class.h"

#include <string>
#include <vector>

struct UpdateRecorder : CIUpdatable {
    UpdateRecorder(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
    void ApplyUpdate(int32_t normals, int32_t rebuild) override {
        log->push_back(name + std::to_string(normals) + std::to_string(rebuild));
    }
    std::vector<std::string>* log;
    std::string name;
};
