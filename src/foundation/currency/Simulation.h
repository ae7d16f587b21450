#pragma once

#include <memory>

namespace Qarn::Economy {

// The library's own register: one instance per type, made on first touch.
class Simulation {
public:
    template <class T>
    struct InstanceRegister {
        static std::shared_ptr<T>& instance() {
            static std::shared_ptr<T> held = std::make_shared<T>();
            return held;
        }
    };

    template <class T>
    static std::shared_ptr<T> GetModel() {
        return InstanceRegister<T>::instance();
    }
    template <class T>
    static void SetModel(std::shared_ptr<T> model) {
        InstanceRegister<T>::instance() = std::move(model);
    }
    template <class T>
    static void DestroyModel() {
        InstanceRegister<T>::instance().reset();
    }
};

} // namespace Qarn::Economy
