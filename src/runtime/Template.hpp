#pragma once

#include <memory>
#include <string>

// pugixml's handles, declared only: the layout loader alone reads the tree.
namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace dovrel {

// An object tree declared in a layout but not built: instances are made from it at run time
// (Runtime::instantiate). Valid while its screen is loaded.
struct Template {
    std::string name;
    std::string file;                      // the layout it came from, for messages
    pugi::xml_node_struct* node = nullptr; // its <template> element
    std::shared_ptr<const pugi::xml_document> document;
};

} // namespace dovrel
