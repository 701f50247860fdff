#include "runtime/LayoutLoader.hpp"

#include "math/Quaternion.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Button.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"
#include "runtime/SoundPlayer.hpp"
#include "runtime/TextParse.hpp"
#include "runtime/ViewCamera.hpp"

#include <cstring>
#include <initializer_list>

namespace dovrel {

namespace {

// One build: a whole screen or one template instance.
class Build {
public:
    Build(Runtime& runtime, const ControllerFactory& factory, std::string file,
          const LoadedScreen* screen)
        : runtime_(runtime), factory_(factory), file_(std::move(file)), screen_(screen) {}

    SceneObject& object(pugi::xml_node node, SceneObject* parent);
    void bindAll();
    // Destroys what this build made, so a failed build leaves no half-bound controllers.
    void discard();

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw LayoutError(file_ + ": " + what);
    }
    void allow(pugi::xml_node node, std::initializer_list<const char*> names) const;
    std::vector<float> numbers(pugi::xml_node node, const char* attr, std::size_t count) const;
    Color color(pugi::xml_node node, const char* attr, Color fallback) const;
    std::string text(pugi::xml_node node) const;

    void transform(pugi::xml_node node, SceneObject& o) const;
    void component(pugi::xml_node node, SceneObject& o);
    void label(pugi::xml_node node, SceneObject& o) const;
    void image(pugi::xml_node node, SceneObject& o) const;
    SceneObject* resolveObject(const std::string& path) const;
    void bindController(Controller& c, pugi::xml_node node);
    void bindButton(Button& b, SceneObject& owner) const;

    Runtime& runtime_;
    const ControllerFactory& factory_;
    std::string file_;
    const LoadedScreen* screen_;
    std::vector<SceneObject*> built_;
    std::vector<std::pair<Controller*, pugi::xml_node>> controllers_;
    std::vector<std::pair<Button*, SceneObject*>> buttons_;
};

void Build::allow(pugi::xml_node node, std::initializer_list<const char*> names) const {
    for (pugi::xml_attribute a : node.attributes()) {
        bool known = false;
        for (const char* n : names) {
            known = known || std::strcmp(a.name(), n) == 0;
        }
        if (!known) {
            fail(std::string("<") + node.name() + "> has no attribute '" + a.name() + "'");
        }
    }
}

std::vector<float> Build::numbers(pugi::xml_node node, const char* attr, std::size_t count) const {
    auto v = parseFloats(node.attribute(attr).value());
    if (!v || v->size() != count) {
        fail(std::string("<") + node.name() + " " + attr + "=\"" + node.attribute(attr).value() +
             "\"> needs " + std::to_string(count) + " numbers");
    }
    return *v;
}

Color Build::color(pugi::xml_node node, const char* attr, Color fallback) const {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) {
        return fallback;
    }
    auto c = parseColor(a.value());
    if (!c) {
        fail(std::string("bad colour '") + a.value() + "'");
    }
    return *c;
}

std::string Build::text(pugi::xml_node node) const {
    if (pugi::xml_attribute a = node.attribute("text")) {
        return a.value();
    }
    return node.text().get();
}

void Build::transform(pugi::xml_node node, SceneObject& o) const {
    if (node.attribute("position")) {
        auto p = numbers(node, "position", 3);
        o.localPosition = {p[0], p[1], p[2]};
    }
    if (node.attribute("rotation")) {
        auto r = numbers(node, "rotation", 3);
        o.localRotation = fromEuler(r[0], r[1], r[2]);
    }
    if (node.attribute("scale")) {
        auto s = numbers(node, "scale", 3);
        o.localScale = {s[0], s[1], s[2]};
    }
    if (node.attribute("anchors")) {
        auto a = numbers(node, "anchors", 4);
        o.rect.anchorMin = {a[0], a[1]};
        o.rect.anchorMax = {a[2], a[3]};
    }
    if (node.attribute("offsets")) {
        auto f = numbers(node, "offsets", 4);
        o.rect.offsetMin = {f[0], f[1]};
        o.rect.offsetMax = {f[2], f[3]};
    }
    if (node.attribute("anchor")) { // a fixed-size box around a point of the parent
        auto a = numbers(node, "anchor", 2);
        auto s = numbers(node, "size", 2);
        Vec2 at{0.0f, 0.0f};
        if (node.attribute("at")) {
            auto d = numbers(node, "at", 2);
            at = {d[0], d[1]};
        }
        o.rect.anchorMin = o.rect.anchorMax = {a[0], a[1]};
        o.rect.offsetMin = {at.x - s[0] * 0.5f, at.y - s[1] * 0.5f};
        o.rect.offsetMax = {at.x + s[0] * 0.5f, at.y + s[1] * 0.5f};
    }
}

SceneObject& Build::object(pugi::xml_node node, SceneObject* parent) {
    allow(node, {"name", "tag", "active", "position", "rotation", "scale", "anchors", "offsets",
                 "anchor", "size", "at"});
    SceneObject& o = runtime_.scene().create(node.attribute("name").value(), parent);
    built_.push_back(&o);
    o.setTag(node.attribute("tag").value());
    transform(node, o);
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "object") == 0) {
            object(child, &o);
        } else {
            component(child, o);
        }
    }
    // Applied last, so the children are built under an object of known state.
    if (auto active = node.attribute("active")) {
        auto v = parseBool(active.value());
        if (!v) {
            fail(std::string("bad active flag on '") + o.name() + "'");
        }
        o.setActive(*v);
    }
    return o;
}

void Build::label(pugi::xml_node node, SceneObject& o) const {
    allow(node, {"text", "size", "color", "align", "valign", "wrap", "bold"});
    auto& l = o.add<Label>();
    l.text = text(node);
    l.color = color(node, "color", l.color);
    l.fontSize = node.attribute("size").as_float(l.fontSize);
    const std::string align = node.attribute("align").value();
    l.align = align == "center" ? HAlign::Center : align == "right" ? HAlign::Right : HAlign::Left;
    const std::string valign = node.attribute("valign").value();
    l.valign = valign == "top" ? VAlign::Top : valign == "bottom" ? VAlign::Bottom : VAlign::Middle;
    l.wrap = node.attribute("wrap").as_bool(true);
    l.bold = node.attribute("bold").as_bool(false);
}

void Build::image(pugi::xml_node node, SceneObject& o) const {
    allow(node, {"color", "picture", "enabled", "touch", "aspect"});
    auto& img = o.add<Image>();
    img.color = color(node, "color", img.color);
    if (pugi::xml_attribute p = node.attribute("picture")) {
        img.pictureName = p.value();
        img.picture = runtime_.services().resources.picture(img.pictureName);
        if (!img.picture) {
            fail("missing picture '" + img.pictureName + "'");
        }
    }
    img.enabled = node.attribute("enabled").as_bool(true);
    img.blocksTouches = node.attribute("touch").as_bool(true);
    img.preserveAspect = node.attribute("aspect").as_bool(false);
}

void Build::component(pugi::xml_node node, SceneObject& o) {
    const std::string kind = node.name();
    if (kind == "label") {
        label(node, o);
    } else if (kind == "image") {
        image(node, o);
    } else if (kind == "label3d") {
        allow(node, {"text", "size", "color"});
        auto& l = o.add<Label3D>();
        l.text = text(node);
        l.color = color(node, "color", l.color);
        l.fontSize = node.attribute("size").as_float(l.fontSize);
    } else if (kind == "button") {
        allow(node, {"operation", "color", "interactable"});
        auto& b = o.add<Button>();
        b.operation = node.attribute("operation").value();
        b.normalColor = color(node, "color", b.normalColor);
        b.interactable = node.attribute("interactable").as_bool(true);
        buttons_.emplace_back(&b, &o);
    } else if (kind == "camera") {
        allow(node, {"projection", "fov", "size", "near", "far", "background"});
        auto& c = o.add<ViewCamera>();
        const std::string projection = node.attribute("projection").value();
        c.projection = projection == "orthographic" ? ViewCamera::Projection::Orthographic
                                                    : ViewCamera::Projection::Perspective;
        c.fieldOfView = node.attribute("fov").as_float(c.fieldOfView);
        c.orthographicSize = node.attribute("size").as_float(c.orthographicSize);
        c.nearPlane = node.attribute("near").as_float(c.nearPlane);
        c.farPlane = node.attribute("far").as_float(c.farPlane);
        c.background = color(node, "background", c.background);
    } else if (kind == "collider") {
        allow(node, {"size"});
        auto& c = o.add<PlaneCollider>();
        if (node.attribute("size")) {
            auto s = numbers(node, "size", 2);
            c.size = {s[0], s[1]};
        }
    } else if (kind == "sound") {
        allow(node, {"path", "loop"});
        auto& s = o.add<SoundPlayer>();
        s.path = node.attribute("path").value();
        s.loop = node.attribute("loop").as_bool(false);
        if (!runtime_.services().audio.definesTone(s.path) &&
            runtime_.services().resources.filePath(s.path + ".wav").empty()) {
            fail("missing sound '" + s.path + "'");
        }
    } else if (kind == "animation") {
        allow(node, {"speed", "autoplay"});
        auto& a = o.add<AnimationPlayer>();
        a.speed = node.attribute("speed").as_float(1.0f);
        a.playOnStart = node.attribute("autoplay").as_bool(true);
        for (pugi::xml_node clip : node.children("clip")) {
            allow(clip, {"name", "length", "loop", "turn"});
            AnimationPlayer::Clip c{clip.attribute("name").value(),
                                    clip.attribute("length").as_float(1.0f),
                                    clip.attribute("loop").as_bool(false), std::nullopt};
            if (clip.attribute("turn")) {
                const auto t = numbers(clip, "turn", 2);
                c.turn = AnimationPlayer::Turn{t[0], t[1]};
            }
            a.clips.push_back(std::move(c));
        }
    } else if (kind == "scroll") {
        allow(node, {"content"});
        auto& s = o.add<ScrollArea>();
        s.contentName = node.attribute("content").value();
    } else if (kind == "controller") {
        allow(node, {"class"});
        const std::string cls = node.attribute("class").value();
        std::unique_ptr<Controller> c = factory_.create(cls);
        if (!c) {
            fail("unknown controller class '" + cls + "'");
        }
        c->declare(cls);
        controllers_.emplace_back(c.get(), node);
        o.attach(std::move(c));
    } else {
        fail("unknown element <" + kind + "> in object '" + o.name() + "'");
    }
}

SceneObject* Build::resolveObject(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    auto descend = [&](SceneObject* o) -> SceneObject* {
        std::size_t from = slash;
        while (o != nullptr && from != std::string::npos) {
            const std::size_t next = path.find('/', from + 1);
            o = o->findChild(path.substr(from + 1, next - from - 1));
            from = next;
        }
        return o;
    };
    for (SceneObject* o : built_) { // this build first, then the rest of the screen
        if (o->name() == head && !o->destroyed()) {
            if (SceneObject* found = descend(o)) {
                return found;
            }
        }
    }
    for (SceneObject* o : runtime_.scene().all()) {
        if (o->name() == head) {
            if (SceneObject* found = descend(o)) {
                return found;
            }
        }
    }
    return nullptr;
}

void Build::bindController(Controller& c, pugi::xml_node node) {
    const Binder& b = c.binding();
    for (pugi::xml_node f : node.children()) {
        if (f.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(f.name(), "field") != 0) {
            fail("unknown element <" + std::string(f.name()) + "> in controller " + c.className());
        }
        allow(f, {"name", "object", "template", "value"});
        const std::string name = f.attribute("name").value();
        const std::string where = c.className() + "." + name;
        if (pugi::xml_attribute a = f.attribute("object")) {
            auto slot = b.objects().find(name);
            if (slot == b.objects().end()) {
                fail("controller " + c.className() + " has no object field '" + name + "'");
            }
            SceneObject* target = resolveObject(a.value());
            if (target == nullptr) {
                fail("field " + where + " names a missing object '" + a.value() + "'");
            }
            if (std::string err = slot->second(target); !err.empty()) {
                fail("field " + where + ": object '" + a.value() + "' " + err);
            }
        } else if (pugi::xml_attribute t = f.attribute("template")) {
            auto slot = b.templates().find(name);
            if (slot == b.templates().end()) {
                fail("controller " + c.className() + " has no template field '" + name + "'");
            }
            const Template* tpl = screen_ != nullptr ? screen_->findTemplate(t.value()) : nullptr;
            if (tpl == nullptr) {
                fail("field " + where + " names a missing template '" + t.value() + "'");
            }
            slot->second(tpl);
        } else {
            auto slot = b.values().find(name);
            if (slot == b.values().end()) {
                fail("controller " + c.className() + " has no value field '" + name + "'");
            }
            if (!slot->second(f.attribute("value").value())) {
                fail("field " + where + " cannot take '" + f.attribute("value").value() + "'");
            }
        }
    }
}

void Build::bindButton(Button& b, SceneObject& owner) const {
    if (b.operation.empty()) {
        return;
    }
    auto find = [&](SceneObject& o) -> bool {
        for (const auto& comp : o.components()) {
            auto* c = dynamic_cast<Controller*>(comp.get());
            if (c == nullptr) {
                continue;
            }
            auto op = c->binding().operations().find(b.operation);
            if (op != c->binding().operations().end()) {
                b.onClick = op->second;
                return true;
            }
        }
        return false;
    };
    // The nearest controller up the tree, then this build, then the whole screen.
    for (SceneObject* o = &owner; o != nullptr; o = o->parent()) {
        if (find(*o)) {
            return;
        }
    }
    for (SceneObject* o : built_) {
        if (find(*o)) {
            return;
        }
    }
    for (SceneObject* o : runtime_.scene().all()) {
        if (find(*o)) {
            return;
        }
    }
    fail("button '" + owner.name() + "' names a missing operation '" + b.operation + "'");
}

void Build::discard() {
    for (SceneObject* o : built_) {
        runtime_.scene().destroy(*o); // children of an object destroyed before are skipped
    }
}

void Build::bindAll() {
    for (auto& [c, node] : controllers_) {
        bindController(*c, node);
    }
    for (auto& [b, owner] : buttons_) {
        bindButton(*b, *owner);
    }
}

} // namespace

const Template* LoadedScreen::findTemplate(const std::string& templateName) const {
    for (const auto& t : templates) {
        if (t->name == templateName) {
            return t.get();
        }
    }
    return nullptr;
}

LayoutLoader::LayoutLoader(Runtime& runtime, const ControllerFactory& factory)
    : runtime_(runtime), factory_(factory) {}

namespace {
std::shared_ptr<pugi::xml_document> parseLayout(Resources& resources, const std::string& path,
                                                const std::string& file) {
    std::optional<std::string> text = resources.text(path);
    if (!text) {
        throw LayoutError(file + ": no such layout");
    }
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result ok = doc->load_buffer(text->data(), text->size());
    if (!ok) {
        throw LayoutError(file + ": " + ok.description() + " at offset " +
                          std::to_string(ok.offset));
    }
    if (std::strcmp(doc->document_element().name(), "screen") != 0) {
        throw LayoutError(file + ": the root element must be <screen>");
    }
    return doc;
}
} // namespace

std::unique_ptr<LoadedScreen> LayoutLoader::load(int index) {
    auto screen = std::make_unique<LoadedScreen>();
    screen->index = index;
    const std::string path = layoutPath(index);
    screen->file = path + ".xml";
    auto doc = parseLayout(runtime_.services().resources, path, screen->file);
    screen->document = doc;
    pugi::xml_node root = doc->document_element();
    screen->name = root.attribute("name").value();
    for (pugi::xml_node t : root.children("template")) {
        screen->templates.push_back(std::make_unique<Template>(
            Template{t.attribute("name").value(), screen->file, t, doc}));
    }
    Build build(runtime_, factory_, screen->file, screen.get());
    try {
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "template") == 0) {
                continue;
            }
            if (std::strcmp(child.name(), "object") != 0) {
                throw LayoutError(screen->file + ": unknown element <" + child.name() +
                                  "> in <screen>");
            }
            build.object(child, nullptr);
        }
        build.bindAll();
    } catch (const LayoutError&) {
        build.discard();
        throw;
    }
    return screen;
}

SceneObject& LayoutLoader::instantiate(const Template& t, SceneObject* parent,
                                       const LoadedScreen* screen) {
    Build build(runtime_, factory_, t.file, screen);
    pugi::xml_node body = t.node.child("object");
    if (!body || body.next_sibling("object")) {
        throw LayoutError(t.file + ": template '" + t.name + "' must hold exactly one <object>");
    }
    try {
        SceneObject& o = build.object(body, parent);
        build.bindAll();
        return o;
    } catch (const LayoutError&) {
        build.discard();
        throw;
    }
}

bool LayoutLoader::exists(int index) const {
    return index >= 0 &&
           !runtime_.services().resources.filePath(layoutPath(index) + ".xml").empty();
}

int LayoutLoader::indexOf(const std::string& screenName) {
    for (int i = 0;; ++i) {
        std::optional<std::string> text = runtime_.services().resources.text(layoutPath(i));
        if (!text) {
            return -1;
        }
        pugi::xml_document doc;
        if (doc.load_buffer(text->data(), text->size()) &&
            screenName == doc.document_element().attribute("name").value()) {
            return i;
        }
    }
}

} // namespace dovrel
