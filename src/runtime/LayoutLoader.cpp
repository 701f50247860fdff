/*
 * Turns layout XML into live scene objects in two steps. A Build first creates the whole object
 * tree with its components, noting each controller and button on the way; bindAll() then fills
 * controller fields and button operations, so a layout may refer to something that stands later in
 * the file. load() checks the root and the templates before it creates anything, builds the
 * screen, then builds each template on trial against it. instantiate() runs the same Build for one
 * template. On a LayoutError both destroy what their Build made and throw it on, which relies on
 * every object being recorded in built_ as soon as it exists.
 */
#include "runtime/LayoutLoader.hpp"

#include "math/Quaternion.hpp"
#include "runtime/AnimationPlayer.hpp"
#include "runtime/Button.hpp"
#include "runtime/Controller.hpp"
#include "runtime/Image.hpp"
#include "runtime/Label.hpp"
#include "runtime/LayoutElement.hpp"
#include "runtime/LayoutError.hpp"
#include "runtime/PlaneCollider.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/ScrollArea.hpp"
#include "runtime/Shapes.hpp"
#include "runtime/SoundPlayer.hpp"
#include "runtime/ViewCamera.hpp"

#include <cstring>
#include <map>

namespace dovrel {

namespace {

// Nested <object>s a screen or a template may hold; the packaged layouts need fewer than ten.
// The build recurses once a level, so this bounds its stack too.
constexpr int maxObjectDepth = 64;

constexpr LayoutElement::Range fontSizes{0, LabelBounds::maxFontSize};
constexpr LayoutElement::Range positive{0};
constexpr LayoutElement::Range fieldsOfView{0, 179}; // degrees

// The single <object> of a template; refuses any other content.
pugi::xml_node templateBody(const Template& t) {
    // The stored node is a bare handle into the parsed document, so the document must still be
    // alive here.
    const LayoutElement e(pugi::xml_node(t.node), t.file);
    const std::vector<pugi::xml_node> body = e.children();
    // The size is tested first, so front() is not reached on an empty template.
    if (body.size() != 1 || std::strcmp(body.front().name(), "object") != 0) {
        e.fail("template '" + t.name + "' must hold exactly one <object>");
    }
    return body.front();
}

// One build: a whole screen or one template instance.
class Build {
public:
    // screen may be null; a template field then finds no template and fails the binding.
    Build(Runtime& runtime, const ControllerFactory& factory, std::string file,
          const LoadedScreen* screen)
        : runtime_(runtime), factory_(factory), file_(std::move(file)), screen_(screen) {}

    SceneObject& object(pugi::xml_node node, SceneObject* parent, int depth);
    // One instance of the template under parent, bound.
    SceneObject& instance(const Template& t, SceneObject* parent);
    // Call it once, after the last object(): the lists are not cleared, so a second call would
    // bind each entry of a list field again.
    void bindAll();
    // Destroys what this build made, so a failed build leaves no half-bound controllers.
    void discard();

private:
    LayoutElement element(pugi::xml_node node, const SceneObject& o) const {
        return LayoutElement(node, file_, o.name());
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw LayoutError(file_ + ": " + what);
    }

    void transform(const LayoutElement& e, SceneObject& o) const;
    void component(pugi::xml_node node, SceneObject& o);
    void label(const LayoutElement& e, SceneObject& o) const;
    void label3d(const LayoutElement& e, SceneObject& o) const;
    void image(const LayoutElement& e, SceneObject& o) const;
    void camera(const LayoutElement& e, SceneObject& o) const;
    void sound(const LayoutElement& e, SceneObject& o) const;
    void animation(const LayoutElement& e, SceneObject& o) const;
    void controller(const LayoutElement& e, SceneObject& o);
    SceneObject* resolveObject(const std::string& path) const;
    void bindController(Controller& c, pugi::xml_node node);
    void bindField(const Binder::Field& declared, const LayoutElement& f, const std::string& where);
    void bindButton(Button& b, SceneObject& owner) const;

    Runtime& runtime_;
    const ControllerFactory& factory_;
    // Used in the error messages; for an instance it is the file that declared the template.
    std::string file_;
    const LoadedScreen* screen_;
    // In order of creation, so a parent stands before its children. resolveObject() and
    // bindButton() take the first match, and discard() destroys in this order.
    std::vector<SceneObject*> built_;
    // The objects own the controllers; each is kept here with its element until bindAll() reads
    // the fields.
    std::vector<std::pair<Controller*, pugi::xml_node>> controllers_;
    std::vector<std::pair<Button*, SceneObject*>> buttons_;
};

// A label's text: its attribute or its content, within what a label can draw.
std::string labelText(const LayoutElement& e) {
    // The text may come from the attribute or the content but not from both, since neither would
    // have a clear claim to win. With neither, the label gets the empty content.
    const std::string content = e.content();
    if (e.has("text") && !content.empty()) {
        e.fail("has both a text attribute and text content");
    }
    std::string text = e.has("text") ? e.text("text") : content;
    // The limit counts bytes, not characters: in UTF-8 an accented letter takes two or more.
    if (text.size() > LabelBounds::maxTextBytes) {
        e.fail("text of " + std::to_string(text.size()) + " bytes is longer than the " +
               std::to_string(LabelBounds::maxTextBytes) + " a label takes");
    }
    return text;
}

// Attributes left out keep the values the object was created with. The rectangle has two exclusive
// forms: 'anchor' with 'size' and an optional 'at', or 'anchors' and 'offsets', which may each be
// given alone.
void Build::transform(const LayoutElement& e, SceneObject& o) const {
    if (e.has("position")) {
        auto p = e.numbers("position", 3);
        o.localPosition = {p[0], p[1], p[2]};
    }
    if (e.has("rotation")) {
        auto r = e.numbers("rotation", 3);
        o.localRotation = fromEuler(r[0], r[1], r[2]);
    }
    if (e.has("scale")) {
        auto s = e.numbers("scale", 3);
        o.localScale = {s[0], s[1], s[2]};
    }
    if (e.has("anchor")) { // a fixed-size box around a point of the parent
        if (e.has("anchors") || e.has("offsets")) {
            e.fail("'anchor' cannot be combined with 'anchors' or 'offsets'");
        }
        if (!e.has("size")) {
            e.fail("'anchor' needs 'size'");
        }
        auto a = e.numbers("anchor", 2);
        auto s = e.numbers("size", 2);
        Vec2 at{0.0f, 0.0f};
        if (e.has("at")) {
            auto d = e.numbers("at", 2);
            at = {d[0], d[1]};
        }
        // Both anchors meet in one point and the offsets spread half the size to each side of
        // 'at'. With size 200 by 100 and at 10, 20, offsetMin is (-90, -30) and offsetMax is (110,
        // 70).
        o.rect.anchorMin = o.rect.anchorMax = {a[0], a[1]};
        o.rect.offsetMin = {at.x - s[0] * 0.5f, at.y - s[1] * 0.5f};
        o.rect.offsetMax = {at.x + s[0] * 0.5f, at.y + s[1] * 0.5f};
        return;
    }
    // Reached only without 'anchor', where these two would otherwise be dropped in silence.
    if (e.has("size") || e.has("at")) {
        e.fail("'size' and 'at' need 'anchor'");
    }
    if (e.has("anchors")) {
        auto a = e.numbers("anchors", 4);
        // The four numbers are the minimum x and y, then the maximum x and y; 'offsets' follows
        // the same order.
        o.rect.anchorMin = {a[0], a[1]};
        o.rect.anchorMax = {a[2], a[3]};
    }
    if (e.has("offsets")) {
        auto f = e.numbers("offsets", 4);
        o.rect.offsetMin = {f[0], f[1]};
        o.rect.offsetMax = {f[2], f[3]};
    }
}

// Creates the object, then its components and child objects in file order, and returns it unbound.
// Roots start at depth 1, so level 64 is accepted and level 65 fails before its object is created.
SceneObject& Build::object(pugi::xml_node node, SceneObject* parent, int depth) {
    // The name is read straight from the attribute, because errors may need it before the object
    // exists.
    const LayoutElement e(node, file_, node.attribute("name").value());
    if (depth > maxObjectDepth) {
        e.fail("objects nest deeper than " + std::to_string(maxObjectDepth) + " levels");
    }
    e.allow({"name", "tag", "active", "position", "rotation", "scale", "anchors", "offsets",
             "anchor", "size", "at"});
    const bool active = e.flag("active", true);
    SceneObject& o = runtime_.scene().create(e.text("name"), parent);
    // Recorded before anything else is read, so a failure from here on still lets discard() find
    // the object.
    built_.push_back(&o);
    o.setTag(e.text("tag"));
    transform(e, o);
    for (pugi::xml_node child : e.children()) {
        if (std::strcmp(child.name(), "object") == 0) {
            object(child, &o, depth + 1);
        } else {
            component(child, o);
        }
    }
    // Checked after the loop because <scroll> may stand before the child it names.
    if (const auto* scroll = o.get<ScrollArea>();
        scroll != nullptr && o.findChild(scroll->contentName) == nullptr) {
        e.fail("<scroll> names a missing child '" + scroll->contentName + "'");
    }
    // Applied last, so the children are built under an object of known state.
    o.setActive(active);
    return o;
}

SceneObject& Build::instance(const Template& t, SceneObject* parent) {
    // Depth restarts at 1, so a template has its full 64 levels however deep its parent lies in
    // the scene.
    SceneObject& o = object(templateBody(t), parent, 1);
    bindAll();
    return o;
}

// The values of the new component serve as the defaults here and in the methods below, so an
// attribute left out changes nothing.
void Build::label(const LayoutElement& e, SceneObject& o) const {
    e.allow({"text", "size", "color", "align", "valign", "wrap", "bold"});
    auto& l = o.add<Label>();
    l.text = labelText(e);
    l.color = e.color("color", l.color);
    l.fontSize = e.number("size", l.fontSize, fontSizes);
    l.align =
        e.choice("align", l.align,
                 {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
    l.valign =
        e.choice("valign", l.valign,
                 {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
    l.wrap = e.flag("wrap", l.wrap);
    l.bold = e.flag("bold", l.bold);
}

void Build::label3d(const LayoutElement& e, SceneObject& o) const {
    e.allow({"text", "size", "color", "shadow", "plate"});
    auto& l = o.add<Label3D>();
    l.text = labelText(e);
    l.color = e.color("color", l.color);
    l.shadow = e.color("shadow", l.shadow);
    l.plate = e.color("plate", l.plate);
    l.fontSize = e.number("size", l.fontSize, fontSizes);
}

void Build::image(const LayoutElement& e, SceneObject& o) const {
    e.allow({"color", "picture", "enabled", "touch", "aspect", "cover"});
    // Called for the elements that take no content. Labels, animations and controllers leave it
    // out, since they read text, clips or fields.
    e.leaf();
    auto& img = o.add<Image>();
    img.color = e.color("color", img.color);
    if (e.has("picture")) {
        img.pictureName = e.text("picture");
        // Fetched during the build, so a missing picture fails the load and not a later drawing.
        // Without the attribute the image keeps its default picture.
        img.picture = runtime_.services().resources.picture(img.pictureName);
        if (!img.picture) {
            e.fail("missing picture '" + img.pictureName + "'");
        }
    }
    img.enabled = e.flag("enabled", img.enabled);
    img.blocksTouches = e.flag("touch", img.blocksTouches);
    img.preserveAspect = e.flag("aspect", img.preserveAspect);
    img.cover = e.flag("cover", img.cover);
    // Judged on the resulting values, not on which attributes are present: aspect="true" with
    // cover="false" passes.
    if (img.preserveAspect && img.cover) {
        e.fail("'aspect' and 'cover' exclude each other");
    }
}

void Build::camera(const LayoutElement& e, SceneObject& o) const {
    e.allow({"projection", "fov", "size", "near", "far", "background"});
    e.leaf();
    auto& c = o.add<ViewCamera>();
    using P = ViewCamera::Projection;
    c.projection = e.choice("projection", c.projection,
                            {{"orthographic", P::Orthographic}, {"perspective", P::Perspective}});
    // Both 'fov' and 'size' are read and checked whichever projection is chosen.
    c.fieldOfView = e.number("fov", c.fieldOfView, fieldsOfView);
    c.orthographicSize = e.number("size", c.orthographicSize, positive);
    c.nearPlane = e.number("near", c.nearPlane, positive);
    c.farPlane = e.number("far", c.farPlane, positive);
    // Compares the resulting values, so 'far' given alone is held against the default near plane.
    // Equal planes fail, and the negated form makes a NaN fail too.
    if (!(c.farPlane > c.nearPlane)) {
        e.fail("'far' must lie beyond 'near'");
    }
    c.background = e.color("background", c.background);
}

void Build::sound(const LayoutElement& e, SceneObject& o) const {
    e.allow({"path", "loop"});
    e.leaf();
    auto& s = o.add<SoundPlayer>();
    s.path = e.required("path");
    s.loop = e.flag("loop", s.loop);
    // A sound is known either as a tone the audio service defines or as a file. The layout leaves
    // out the extension: path "click" looks for "click.wav".
    if (!runtime_.services().audio.definesTone(s.path) &&
        runtime_.services().resources.filePath(s.path + ".wav").empty()) {
        e.fail("missing sound '" + s.path + "'");
    }
}

void Build::animation(const LayoutElement& e, SceneObject& o) const {
    e.allow({"speed", "autoplay"});
    auto& a = o.add<AnimationPlayer>();
    a.speed = e.number("speed", a.speed);
    a.playOnStart = e.flag("autoplay", a.playOnStart);
    // Clips keep the order of the file. Each child must be a <clip>, and one without 'turn' leaves
    // that part of the clip unset.
    for (pugi::xml_node node : e.children()) {
        const LayoutElement clip = element(node, o);
        if (!clip.is("clip")) {
            clip.fail("is not a <clip> of the animation");
        }
        clip.allow({"name", "length", "loop", "turn"});
        clip.leaf();
        AnimationPlayer::Clip c{clip.required("name"), clip.number("length", 1.0f, positive),
                                clip.flag("loop", false), std::nullopt};
        if (clip.has("turn")) {
            const auto t = clip.numbers("turn", 2);
            c.turn = AnimationPlayer::Turn{t[0], t[1]};
        }
        a.clips.push_back(std::move(c));
    }
}

// Creates and attaches the controller but leaves its fields alone, as the objects they name may
// not be built yet.
void Build::controller(const LayoutElement& e, SceneObject& o) {
    e.allow({"class"});
    const std::string cls = e.required("class");
    std::unique_ptr<Controller> c = factory_.create(cls);
    if (!c) {
        e.fail("unknown controller class '" + cls + "'");
    }
    // Must come before bindAll(), which looks up the fields and operations in the controller's
    // binding.
    c->declare(cls);
    // The pointer is taken before the move below, which leaves c null. Only ownership changes
    // hands, so the noted pointer still leads to the same controller.
    controllers_.emplace_back(c.get(), e.node());
    o.attach(std::move(c));
}

// Adds the one component that the element stands for. An element name not listed here fails the
// build, so a misspelt one is not skipped.
void Build::component(pugi::xml_node node, SceneObject& o) {
    const LayoutElement e = element(node, o);
    if (e.is("label")) {
        label(e, o);
    } else if (e.is("label3d")) {
        label3d(e, o);
    } else if (e.is("image")) {
        image(e, o);
    } else if (e.is("button")) {
        e.allow({"operation", "color", "interactable"});
        e.leaf();
        auto& b = o.add<Button>();
        b.operation = e.text("operation");
        b.normalColor = e.color("color", b.normalColor);
        b.interactable = e.flag("interactable", b.interactable);
        // The operation is still just a name here; the controller that has it may come later in
        // the file.
        buttons_.emplace_back(&b, &o);
    } else if (e.is("camera")) {
        camera(e, o);
    } else if (e.is("collider")) {
        e.allow({"size"});
        e.leaf();
        auto& c = o.add<PlaneCollider>();
        if (e.has("size")) {
            auto s = e.numbers("size", 2);
            c.size = {s[0], s[1]};
        }
    } else if (e.is("sound")) {
        sound(e, o);
    } else if (e.is("animation")) {
        animation(e, o);
    } else if (e.is("scroll")) {
        e.allow({"content"});
        e.leaf();
        o.add<ScrollArea>().contentName = e.required("content");
    } else if (e.is("shapes")) {
        e.allow({});
        e.leaf();
        o.add<Shapes>();
    } else if (e.is("controller")) {
        controller(e, o);
    } else {
        fail("unknown element <" + std::string(node.name()) + "> in object '" + o.name() + "'");
    }
}

// Finds an object by a path such as "Panel/Title/Icon": the first name may match anywhere, each
// further one must be a child of the object before. Returns null when nothing fits.
SceneObject* Build::resolveObject(const std::string& path) const {
    const std::size_t slash = path.find('/');
    // Without a slash, find() gives npos and substr() takes the whole path as the head.
    const std::string head = path.substr(0, slash);
    auto descend = [&](SceneObject* o) -> SceneObject* {
        std::size_t from = slash;
        while (o != nullptr && from != std::string::npos) {
            const std::size_t next = path.find('/', from + 1);
            // For "A/B/C", from is 1 and next is 3, which gives "B". Then next is npos, the count
            // becomes huge, substr() cuts it at the end of the string and gives "C", and the loop
            // ends.
            o = o->findChild(path.substr(from + 1, next - from - 1));
            from = next;
        }
        return o;
    };
    // Looking here first ties a field of a template instance to that instance's own parts, even
    // when other instances hold objects of the same names. An object that matches the head but
    // lacks the rest of the path does not end the search.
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

// Hands one value to the controller through the setter of the declared kind. bindController() has
// made sure that exactly one of the three attributes is there, so a missing one here means that
// the wrong kind was given.
void Build::bindField(const Binder::Field& declared, const LayoutElement& f,
                      const std::string& where) {
    switch (declared.kind) {
    case Binder::Kind::Object: {
        if (!f.has("object")) {
            f.fail("field " + where + " takes an object");
        }
        const std::string path = f.text("object");
        SceneObject* target = resolveObject(path);
        if (target == nullptr) {
            f.fail("field " + where + " names a missing object '" + path + "'");
        }
        // The setter answers with an empty string on success and otherwise with the reason, which
        // ends the message.
        if (std::string err = declared.object(target); !err.empty()) {
            f.fail("field " + where + ": object '" + path + "' " + err);
        }
        return;
    }
    case Binder::Kind::Template: {
        if (!f.has("template")) {
            f.fail("field " + where + " takes a template");
        }
        const std::string name = f.text("template");
        // A build without a screen reports the template as missing, just like an unknown name.
        const Template* tpl = screen_ != nullptr ? screen_->findTemplate(name) : nullptr;
        if (tpl == nullptr) {
            f.fail("field " + where + " names a missing template '" + name + "'");
        }
        // Passes a pointer to the template the LoadedScreen owns, so it must not be used once that
        // screen is gone.
        declared.templ(tpl);
        return;
    }
    case Binder::Kind::Value:
        if (!f.has("value")) {
            f.fail("field " + where + " takes a value");
        }
        // The setter takes the raw text and returns false when it cannot use it.
        if (!declared.value(f.text("value"))) {
            f.fail("field " + where + " cannot take '" + f.text("value") + "'");
        }
        return;
    }
}

// Goes through the given fields first, then through the declared ones to find a required field
// that was left out. An optional field left out is not touched.
void Build::bindController(Controller& c, pugi::xml_node node) {
    const Binder& b = c.binding();
    const std::string& owner = c.object().name();
    std::map<std::string, int> given;
    for (pugi::xml_node child : LayoutElement(node, file_, owner).children()) {
        const LayoutElement f(child, file_, owner);
        if (!f.is("field")) {
            f.fail("is not a <field> of controller " + c.className());
        }
        f.allow({"name", "object", "template", "value"});
        f.leaf();
        const std::string name = f.required("name");
        const std::string where = c.className() + "." + name;
        // Each has() counts as 0 or 1: a field with both 'object' and 'value' adds up to 2, one
        // with none to 0, and both fail.
        if (f.has("object") + f.has("template") + f.has("value") != 1) {
            f.fail("field " + where + " needs exactly one of 'object', 'template' or 'value'");
        }
        const auto declared = b.fields().find(name);
        if (declared == b.fields().end()) {
            f.fail("controller " + c.className() + " has no field '" + name + "'");
        }
        // The count goes up before the test, so the second use of a plain field gives 2 and fails.
        // A list field may repeat and is bound once per element, in file order.
        if (++given[name] > 1 && !declared->second.list) {
            f.fail("field " + where + " is given twice");
        }
        bindField(declared->second, f, where);
    }
    for (const auto& [name, declared] : b.fields()) {
        if (declared.need == Need::Required && given.count(name) == 0) {
            LayoutElement(node, file_, owner)
                .fail("controller " + c.className() + " needs the field '" + name + "'");
        }
    }
}

// Connects the button to a controller operation by name. A button without an operation is allowed
// and stays unconnected.
void Build::bindButton(Button& b, SceneObject& owner) const {
    if (b.operation.empty()) {
        return;
    }
    // Sets onClick as well as reporting the match; within one object the first controller that has
    // the operation wins.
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

// The pointers stay usable through the loop, since destroyed objects are kept allocated until the
// end of the frame.
void Build::discard() {
    for (SceneObject* o : built_) {
        runtime_.scene().destroy(*o); // children of an object destroyed before are skipped
    }
}

// Runs when every object of the build exists, so the order of elements in the file does not matter
// to references.
void Build::bindAll() {
    for (auto& [c, node] : controllers_) {
        bindController(*c, node);
    }
    for (auto& [b, owner] : buttons_) {
        bindButton(*b, *owner);
    }
}

} // namespace

// Returns null for an unknown name. load() refuses duplicates, so at most one template matches.
const Template* LoadedScreen::findTemplate(const std::string& templateName) const {
    for (const auto& t : templates) {
        if (t->name == templateName) {
            return t.get();
        }
    }
    return nullptr;
}

// Keeps references, so the runtime and the factory must outlive the loader.
LayoutLoader::LayoutLoader(Runtime& runtime, const ControllerFactory& factory)
    : runtime_(runtime), factory_(factory) {}

namespace {

// The document is shared because templates go on pointing into it after the load. load_buffer()
// copies the text, so the caller's string may go.
std::shared_ptr<pugi::xml_document> parseLayout(const std::string& text, const std::string& file) {
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result ok = doc->load_buffer(text.data(), text.size());
    if (!ok) {
        throw LayoutError(file + ": not well-formed XML: " + ok.description() + " at offset " +
                          std::to_string(ok.offset));
    }
    // Without a root element the node is null, and its name() is an empty string, not a null
    // pointer, so the comparison holds.
    if (std::strcmp(doc->document_element().name(), "screen") != 0) {
        throw LayoutError(file + ": the root element must be <screen>");
    }
    return doc;
}

// The file with its extension, "layouts/3.xml" for index 3, used for messages and filePath(). The
// text itself is fetched by layoutPath(), without the extension.
std::string layoutFile(int index) {
    return LayoutLoader::layoutPath(index) + ".xml";
}

} // namespace

// Does not build or check the layout. It covers the templates as well as the screen's objects, and
// a picture used twice is listed twice.
std::vector<std::string> LayoutLoader::pictureNames(int index) const {
    std::vector<std::string> names;
    const std::optional<std::string> text = runtime_.services().resources.text(layoutPath(index));
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size())) {
        return names;
    }
    // An explicit stack, so a deeply nested layout, which has not met the depth limit yet, cannot
    // exhaust the call stack.
    std::vector<pugi::xml_node> open{doc.document_element()};
    while (!open.empty()) {
        const pugi::xml_node node = open.back();
        open.pop_back();
        if (std::strcmp(node.name(), "image") == 0 && node.attribute("picture")) {
            names.emplace_back(node.attribute("picture").value());
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
            open.push_back(child); // the first child on top: the pictures in the file's order
        }
    }
    return names;
}

// The objects it builds belong to the scene; the returned LoadedScreen holds the templates and the
// document they point into.
std::unique_ptr<LoadedScreen> LayoutLoader::load(int index) {
    auto screen = std::make_unique<LoadedScreen>();
    screen->index = index;
    screen->file = layoutFile(index);
    std::optional<std::string> text = runtime_.services().resources.text(layoutPath(index));
    if (!text) {
        throw LayoutError(screen->file + ": no such layout");
    }
    auto doc = parseLayout(*text, screen->file);
    screen->document = doc;

    const LayoutElement root(doc->document_element(), screen->file);
    root.allow({"index", "name"});
    // Catches a layout stored under the wrong number: "layouts/3.xml" with index="2" fails.
    if (root.integer("index") != index) {
        root.failAttribute("index", "is not the file's build index " + std::to_string(index));
    }
    screen->name = root.required("name");
    // Gathered first and built after the loop, so a bad root child fails before the scene changes,
    // and an object can use a template declared below it.
    std::vector<pugi::xml_node> objects;
    for (pugi::xml_node child : root.children()) {
        if (std::strcmp(child.name(), "object") == 0) {
            objects.push_back(child);
            continue;
        }
        const LayoutElement t(child, screen->file);
        if (!t.is("template")) {
            t.fail("is not an <object> or a <template> of the screen");
        }
        t.allow({"name"});
        const std::string name = t.required("name");
        if (screen->findTemplate(name) != nullptr) {
            t.fail("template '" + name + "' is declared twice");
        }
        // Each template is allocated on its own, so pointers to it stay valid while the vector
        // grows. It is given the document its node points into.
        screen->templates.push_back(
            std::make_unique<Template>(Template{name, screen->file, child.internal_object(), doc}));
        // Called for its check alone: a template without a single <object> fails here, before
        // anything is built.
        templateBody(*screen->templates.back());
    }

    Build build(runtime_, factory_, screen->file, screen.get());
    try {
        for (pugi::xml_node node : objects) {
            build.object(node, nullptr, 1);
        }
        build.bindAll();
        // Each template is built once and thrown away, so that a fault in it stops the load
        // here rather than the task that makes the first instance.
        for (const auto& t : screen->templates) {
            // A Build of its own, so its discard() leaves the screen's objects alone. It runs
            // after the screen is bound, because fields and buttons in a template may refer to
            // objects of the screen.
            Build trial(runtime_, factory_, screen->file, screen.get());
            try {
                trial.instance(*t, nullptr);
            } catch (const LayoutError&) {
                // Clears the trial's objects; the outer handler then clears the screen's.
                trial.discard();
                throw;
            }
            trial.discard();
        }
    } catch (const LayoutError&) {
        build.discard();
        throw;
    }
    return screen;
}

// The instance comes back fully bound. When a name cannot be resolved, its objects are destroyed
// and the error goes to the caller. The screen is where its template fields are looked up.
SceneObject& LayoutLoader::instantiate(const Template& t, SceneObject* parent,
                                       const LoadedScreen* screen) {
    Build build(runtime_, factory_, t.file, screen);
    try {
        return build.instance(t, parent);
    } catch (const LayoutError&) {
        build.discard();
        throw;
    }
}

// Looks for the file without parsing it, so a layout that exists can still fail to load. A
// negative index is turned down before any lookup.
bool LayoutLoader::exists(int index) const {
    return index >= 0 && !runtime_.services().resources.filePath(layoutFile(index)).empty();
}

// Tries the indices from 0 and stops at the first one without a layout, so they must run without a
// gap: with 0, 1 and 3 present, 3 is not reached. Each call parses the layouts again up to the
// match, and the lowest index wins when two share a name.
int LayoutLoader::indexOf(const std::string& screenName) {
    for (int i = 0;; ++i) {
        std::optional<std::string> text = runtime_.services().resources.text(layoutPath(i));
        if (!text) {
            return -1;
        }
        // A layout that cannot be read is named, so a screen missing for that reason says so.
        try {
            auto doc = parseLayout(*text, layoutFile(i));
            if (screenName == doc->document_element().attribute("name").value()) {
                return i;
            }
        } catch (const LayoutError& e) {
            runtime_.services().log.error(e.what());
        }
    }
}

} // namespace dovrel
