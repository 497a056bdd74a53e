// Reading and checking a scene file: limits, templates, objects, then components with their
// fields and bindings (references need every object to be known first).
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/scene_file.h"

namespace mw {

namespace {

// Counts bracket nesting outside strings, so a hostile file cannot make any later recursive
// walk (merging, copying, checking) run deep.
bool nesting_within(std::string_view text, int max) {
  // Depth only drops on a closing bracket and may go below zero on unbalanced text, which is left
  // for the JSON parser to refuse. With a max of 2, "[[1]]" passes and "[[[" fails at its third
  // bracket.
  int depth = 0;
  bool in_string = false, escape = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string and brackets behind it are still not counted.
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Builds a document as the parser reads it. An object's members wait in a list of their own
// until it closes, then move in at once: an ordered object grown one member at a time copies
// what it already holds each time it grows. The first key given twice in one object (in
// reading order) is kept for the message; the document still completes.
class DocumentBuilder {
 public:
  using J = SceneJson;
  SceneJson root;
  // Filled by key() and looked at by read_document() after the parse, because the builder itself
  // never stops on a repeated key.
  std::string twice;

  bool null() { return value(J(nullptr)); }
  bool boolean(bool b) { return value(J(b)); }
  bool number_integer(J::number_integer_t v) { return value(J(v)); }
  bool number_unsigned(J::number_unsigned_t v) { return value(J(v)); }
  bool number_float(J::number_float_t v, const J::string_t&) { return value(J(v)); }
  bool string(J::string_t& v) { return value(J(std::move(v))); }
  bool binary(J::binary_t& v) { return value(J::binary(std::move(v))); }
  bool start_object(std::size_t) {
    open_.emplace_back().object = true;
    return true;
  }
  bool key(J::string_t& k) {
    Open& o = open_.back();
    if (seen_before(o, k)) {
      if (twice.empty()) twice = k;
      // Set on the enclosing object, so value() drops whatever follows the repeated key. A nested
      // object or array still gets its own entry in open_ and is dropped when it closes.
      o.skip = true;  // the document is refused: the value needs no place
      return true;
    }
    o.skip = false;
    // The member goes in with a null value first. The value() call that follows fills the last
    // member, which works because a nested container has left open_ by the time its own value is
    // handed over.
    o.members.emplace_back(std::move(k), J());
    // The set starts when the 16th member arrives and takes in all 16 at once. From then on keys
    // is not empty, and each new member adds just itself, since the loop starts at keys.size().
    // Both sizes must stay equal for this to hold.
    if (!o.keys.empty() || o.members.size() == kScanned)
      for (std::size_t i = o.keys.size(); i < o.members.size(); ++i) o.keys.insert(o.members[i].first);
    return true;
  }
  bool end_object() {
    // Taken off the stack before value() is called, so that value() sees the enclosing container,
    // or an empty stack when this was the outermost one.
    Open o = std::move(open_.back());
    open_.pop_back();
    J obj(J::value_t::object);
    auto& m = obj.get_ref<J::object_t&>();
    m.reserve(o.members.size());
    // Calls the underlying container's emplace_back rather than the ordered map's own insertion,
    // which would search the members already present each time. Skipping that search is possible
    // because key() has already kept repeated keys out.
    for (auto& [k, v] : o.members) m.J::object_t::Container::emplace_back(std::move(k), std::move(v));
    return value(std::move(obj));
  }
  bool start_array(std::size_t) {
    open_.emplace_back().items = J(J::value_t::array);
    return true;
  }
  bool end_array() {
    J arr = std::move(open_.back().items);
    open_.pop_back();
    return value(std::move(arr));
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Being a template keeps the exception's concrete type when it is thrown again.
    // read_document() depends on that to tell a syntax error from a number out of range.
    throw e;
  }

 private:
  static constexpr std::size_t kScanned = 16;  // members looked through one by one; past that, a set
  struct Open {
    bool object = false, skip = false;
    std::vector<std::pair<std::string, J>> members;
    std::unordered_set<std::string> keys;  // filled once members reach kScanned
    J items;
  };
  static bool seen_before(const Open& o, const std::string& k) {
    if (!o.keys.empty()) return o.keys.count(k) > 0;
    for (auto& m : o.members)
      if (m.first == k) return true;
    return false;
  }
  // A finished value has three places to go: the root when nothing is open, the end of an open
  // array, or the last member of an open object unless that member is being skipped.
  bool value(J&& v) {
    if (open_.empty()) root = std::move(v);
    else if (!open_.back().object) open_.back().items.get_ref<J::array_t&>().push_back(std::move(v));
    else if (!open_.back().skip) open_.back().members.back().second = std::move(v);
    return true;
  }
  std::vector<Open> open_;
};

// The size measure behind max_expanded: one for each value plus the bytes of strings and keys.
// {"a": "bc"} weighs 5: 1 for the object, 1 for the key, and 1 + 2 for the string.
std::size_t weight(const SceneJson& j) {
  std::size_t w = 1;
  if (j.is_string()) w += j.get_ref<const std::string&>().size();
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) w += it.key().size() + weight(it.value());
  if (j.is_array())
    for (auto& e : j) w += weight(e);
  return w;
}

// Decides whether an include name may reach the reader. Without "/" and without a leading dot, a
// name can't lead out of the folder or be "..". The shortest name accepted has six characters,
// such as "a.json". The cast matters because isalnum is undefined for negative char values.
bool plain_file_name(const std::string& n) {
  if (n.empty() || n.size() > 100 || n[0] == '.') return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0;
}

// An included file's name as messages give it: in the folder of the scene that includes it.
std::string beside(const std::string& scene, const std::string& name) {
  // "scenes/UIScene.json" with "ui_templates.json" gives "scenes/ui_templates.json"; a scene label
  // without a slash gives the bare name.
  auto slash = scene.rfind('/');
  return slash == std::string::npos ? name : scene.substr(0, slash + 1) + name;
}

// "template" and "override" are absent on purpose: by the time these keys are compared, resolve()
// has merged both away, so an "override" still present had no template to work on.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

}  // namespace

// Turns scene text into the objects of a SceneFile in two passes. Reading the documents registers
// templates, then walk() expands them and lists the objects in file order. Only after that does
// check_components() read components, fields and bindings, because a reference may point at any
// object. Errors leave through fail() as exceptions and are turned into a Status in run(). One
// parser serves one file, since its state is not reset.
class SceneParser : public FieldReader {
 public:
  // The output file and the registry are held by reference and must outlive the parser; the limits
  // are copied.
  SceneParser(SceneFile& out, const ComponentRegistry& reg, SceneFile::IncludeReader include, const SceneLimits& lim)
      : out_(out), reg_(reg), include_(std::move(include)), lim_(lim) {}

  Status run(std::string_view text) {
    try {
      const SceneJson& doc = read_document(text, out_.label_);
      read_top(doc);
      check_components();
    } catch (const SceneReadError& s) {
      return Error{s.message};
    }
    return {};
  }

  // ---- FieldReader
  const ComponentRegistry& registry() const override { return reg_; }
  int object(const std::string& ref) override;
  // No real component exists while checking, so the question is put to a prototype of each part's
  // type. This needs read_parts() to have run for the object, or its components would appear to be
  // missing.
  bool has_component(int object, const std::function<bool(const Component&)>& is) override {
    for (auto& p : out_.objects_[static_cast<std::size_t>(object)].parts)
      if (is(prototype(p.type))) return true;
    return false;
  }
  // Builds the place that messages begin with. With the steps "Button", ".on_click", "[0]" and
  // ".call" it gives: UIScene.json: object "Canvas/Play": Button.on_click[0].call: and a step
  // starting with neither "." nor "[" is set off by a colon.
  std::string where() const override {
    std::string w = source_ + ": ";
    if (current_ >= 0) {
      const auto at = static_cast<std::size_t>(current_);
      w += "object \"" + out_.objects_[at].path + "\"";
      if (!made_from_[at].empty()) w += " (from " + made_from_[at] + ")";
      w += ": ";
    }
    std::string path;
    for (auto& s : steps_) {
      // Field steps run on ("Text.font_size[2]"); other steps are separate parts of the place.
      if (!path.empty() && s[0] != '.' && s[0] != '[') path += ": ";
      path += s;
    }
    if (!path.empty()) w += path + ": ";
    return w;
  }
  void push(const std::string& step) override { steps_.push_back(step); }
  void pop() override { steps_.pop_back(); }

 private:
  struct Template {
    // Points into a document held by docs_, so it stays valid for as long as the parser does.
    const SceneJson* def = nullptr;
    std::string origin;  // the file it came from
    // Empty until the template is first used; expand_template() then keeps the result for later
    // uses.
    std::optional<SceneJson> expanded;
    std::size_t weight = 0;
    // True while the template is being expanded; meeting it again in that state means a cycle.
    bool expanding = false;
    bool named = false;  // this template or one it is based on gives a name
  };

  const SceneJson& read_document(std::string_view text, const std::string& label);
  void read_top(const SceneJson& doc);
  void read_templates(const SceneJson& t, const std::string& origin);
  void read_include(const SceneJson& names);
  const Template& expand_template(const std::string& name, int depth);
  SceneJson resolve(const SceneJson& node, int tdepth, int odepth);
  void apply_instance(SceneJson& base, const SceneJson& inst, int tdepth, int odepth);
  SceneJson* child_by_path(SceneJson& base, const std::string& path);
  void charge(std::size_t w);
  // `from`: the template of another file this object's part of the scene came from, or empty.
  void walk(const SceneJson& node, int parent, int depth, std::string from);
  void read_object_keys(const SceneJson& node, SceneFile::Object& o);
  void check_components();
  void read_parts(std::size_t idx);
  void read_fields(std::size_t idx);
  void read_bindings(std::size_t idx, std::size_t part, const EventSlot& slot, const SceneJson& v);
  const Component& prototype(const std::string& type);
  const std::vector<int>& named(const std::string& name);
  int child_named(int parent, const std::string& name);  // parent -1: a root; -1 if none
  void index_names();

  SceneFile& out_;
  const ComponentRegistry& reg_;
  SceneFile::IncludeReader include_;
  SceneLimits lim_;
  std::string source_;  // the file messages name now
  std::deque<SceneJson> docs_;    // parsed files and expanded instances; addresses stay put
  // Grows in step with out_.objects_ and made_from_ in walk(), so one index serves all three. The
  // pointers lead into docs_, either to the file's own text or to an expanded instance.
  std::vector<const SceneJson*> nodes_;  // each object's JSON, by index
  std::vector<std::string> made_from_;   // each object's template of another file, by index
  std::map<std::string, Template> templates_;
  std::map<std::string, std::shared_ptr<Component>> prototypes_;
  std::vector<std::string> steps_;
  // Objects by name and by (parent, name), built once all objects are known: references stay
  // cheap however many a file holds.
  std::unordered_map<std::string, std::vector<int>> by_name_;
  // Keys look like "3/Label", or "-1/Canvas" for a root. They can't be confused with one another
  // because walk() refuses names containing a slash.
  std::unordered_map<std::string, int> by_parent_and_name_;
  // Running total for charge(), covering file bytes, expanded templates and every use of a
  // template.
  std::size_t spent_ = 0;
  // Index of the object being read, or -1 outside any object. where() names it and object()
  // resolves "." and ".." from it, so it must be set before fields are read.
  int current_ = -1;
};

// ---------------------------------------------------------------- documents

const SceneJson& SceneParser::read_document(std::string_view text, const std::string& label) {
  // Set before the checks, so that even a message about size or nesting names the right file.
  source_ = label;
  if (text.size() > lim_.max_bytes) fail("the file is larger than " + std::to_string(lim_.max_bytes) + " bytes");
  if (!nesting_within(text, lim_.max_nesting))
    fail("nested deeper than " + std::to_string(lim_.max_nesting) + " levels of [ ] and { }");
  // A key given twice would silently lose one of its values (two "Text" entries, say).
  DocumentBuilder doc;
  // The builder's handlers return true throughout and errors arrive as exceptions, so the result
  // of sax_parse needs no check.
  try {
    SceneJson::sax_parse(text.begin(), text.end(), &doc);
  } catch (const SceneJson::parse_error& e) {
    fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const SceneJson::exception&) {
    fail("not valid JSON (a number out of range)");
  }
  if (!doc.twice.empty()) fail("the key \"" + doc.twice + "\" appears twice in one object");
  docs_.push_back(std::move(doc.root));
  // File bytes count toward the same budget as templates. With the default limits, four files of
  // the full 1,048,576 bytes use up all 4,194,304, leaving nothing for expansion.
  charge(text.size());
  if (!docs_.back().is_object()) fail("expected an object with \"objects\"", docs_.back());
  return docs_.back();
}

void SceneParser::read_top(const SceneJson& doc) {
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "include" && it.key() != "templates" && it.key() != "objects")
      fail("unknown key \"" + it.key() + "\" (expected include, templates, objects)");
  // Templates of the scene and of its includes are all registered before any object is walked,
  // since walk() expands them on the spot. The scene's own come first, so a name used in both is
  // reported at the included file.
  if (doc.contains("templates")) read_templates(doc["templates"], source_);
  if (doc.contains("include")) read_include(doc["include"]);
  auto objs = doc.find("objects");
  if (objs == doc.end()) fail("\"objects\": missing (a list of the scene's root objects)");
  if (!objs->is_array()) {
    Step s(*this, "objects");
    fail("a list", *objs);
  }
  for (auto& node : *objs) walk(node, -1, 0, {});
}

void SceneParser::read_templates(const SceneJson& t, const std::string& origin) {
  Step s(*this, "templates");
  if (!t.is_object()) fail("an object of templates by name", t);
  for (auto it = t.begin(); it != t.end(); ++it) {
    if (auto was = templates_.find(it.key()); was != templates_.end())
      fail("template \"" + it.key() + "\" is defined twice (first in " + was->second.origin + ")");
    if (!it.value().is_object()) {
      Step n(*this, "." + it.key());
      fail("an object", it.value());
    }
    // Only registered here, not expanded. A template may therefore be based on one further down or
    // in a file read later.
    templates_[it.key()] = Template{&it.value(), origin, std::nullopt, 0, false, false};
  }
}

void SceneParser::read_include(const SceneJson& names) {
  Step s(*this, "include");
  if (!names.is_array()) fail("a list of file names", names);
  if (names.size() > lim_.max_includes) fail("at most " + std::to_string(lim_.max_includes) + " included files");
  // Kept in a local because read_document() changes source_ to the included file, while beside()
  // needs the scene's name for each entry.
  const std::string scene = source_;
  for (auto& n : names) {
    if (!n.is_string() || !plain_file_name(n.get<std::string>()))
      fail("a plain file name ending in .json in the scene's folder (letters, digits, _ - .)", n);
    if (!include_) fail("included files cannot be read here");
    std::string name = n.get<std::string>();
    auto text = include_(name);
    if (!text) fail("cannot read \"" + name + "\": " + text.error());
    // Messages from inside the included file name that file from the top; the scene's place
    // comes back however the reading ends, an error included (the scene's steps unwind after).
    struct Resume {
      SceneParser& p;
      std::vector<std::string> steps;
      std::string source;
      ~Resume() {
        p.steps_.swap(steps);
        p.source_ = std::move(source);
      }
    } resume{*this, {}, scene};
    resume.steps.swap(steps_);
    const std::string label = beside(scene, name);
    const SceneJson& doc = read_document(*text, label);
    // Since "include" is refused here too, included files cannot include others, and reading them
    // goes one level deep.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "templates") fail("unknown key \"" + it.key() + "\" (a templates file holds only \"templates\")");
    if (doc.contains("templates")) read_templates(doc["templates"], label);
  }
}

void SceneParser::charge(std::size_t w) {
  // Callers charge before they copy a template, so a small file that multiplies templates is
  // stopped before the memory is used. A template of weight 1000 costs 1000 when expanded and 1000
  // per use, so fewer than 4194 uses fit in the default budget.
  spent_ += w;
  if (spent_ > lim_.max_expanded)
    fail("the scene grows beyond " + std::to_string(lim_.max_expanded) + " after templates (templates used too often?)");
}

// ---------------------------------------------------------------- templates

const SceneParser::Template& SceneParser::expand_template(const std::string& name, int depth) {
  auto it = templates_.find(name);
  if (it == templates_.end()) fail("unknown template \"" + name + "\"");
  // This reference survives the recursion below: a map keeps its elements in place, and no
  // templates are added once objects are being walked.
  Template& t = it->second;
  if (t.expanded) return t;
  // Catches a cycle through bases (A on B, B on A) as well as a template that uses itself among
  // its own children, since both come back here through resolve().
  if (t.expanding) fail("template \"" + name + "\" is based on itself");
  // Bounds the recursion between this method and resolve(). The count starts at 0 for the template
  // an object names and rises by one for each template entered from inside another.
  if (depth > lim_.max_template_depth)
    fail("templates based on templates more than " + std::to_string(lim_.max_template_depth) + " deep");
  t.expanding = true;
  Step s(*this, "template \"" + name + "\" (" + t.origin + ")");
  SceneJson e = resolve(*t.def, depth + 1, 0);
  // Unnamed instances take the name of the template they use, unless a template gave one.
  t.named = t.def->contains("name");
  if (auto base = t.def->find("template"); base != t.def->end() && base->is_string())
    t.named = t.named || templates_.at(base->get<std::string>()).named;
  if (!t.named) e["name"] = name;
  t.weight = weight(e);
  charge(t.weight);
  t.expanded = std::move(e);
  t.expanding = false;
  return t;
}

// The node with every template in it and below it expanded.
SceneJson SceneParser::resolve(const SceneJson& node, int tdepth, int odepth) {
  if (odepth > lim_.max_depth) fail("objects nested more than " + std::to_string(lim_.max_depth) + " levels deep");
  // Wrong types pass through untouched, here and for "children" that is no list. The checks in
  // walk() and read_object_keys() report them with the object's place.
  if (!node.is_object()) return node;
  auto tn = node.find("template");
  if (tn != node.end()) {
    if (!tn->is_string()) fail("\"template\": expected a template name, got " + FieldReader::shown(*tn));
    const Template& t = expand_template(tn->get<std::string>(), tdepth);
    charge(t.weight);
    // A copy, since apply_instance() changes it and the stored expansion must stay as it is for
    // the next use.
    SceneJson base = *t.expanded;
    apply_instance(base, node, tdepth, odepth);
    return base;
  }
  SceneJson copy = SceneJson::object();
  copy.get_ref<SceneJson::object_t&>().reserve(node.size());  // no copies of what is in as it grows
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "override") fail("\"override\" needs a \"template\" to override");
    if (it.key() == "children" && it.value().is_array()) {
      SceneJson kids = SceneJson::array();
      for (auto& c : it.value()) kids.push_back(resolve(c, tdepth, odepth + 1));
      copy["children"] = std::move(kids);
    } else {
      copy[it.key()] = it.value();
    }
  }
  return copy;
}

// Lays one instance over a template's copy. With Text {"text": "1", "font_size": 48} in the
// template and Text {"text": "2"} in the instance, the result has text "2" and size 48. Merging
// stops at the field: a list or struct value is replaced whole.
void SceneParser::apply_instance(SceneJson& base, const SceneJson& inst, int tdepth, int odepth) {
  for (auto it = inst.begin(); it != inst.end(); ++it) {
    const std::string& k = it.key();
    const SceneJson& v = it.value();
    if (k == "template" || k == "override") continue;
    if (k == "components" && v.is_object() && base.contains(k) && base[k].is_object()) {
      for (auto c = v.begin(); c != v.end(); ++c) {
        // A component the template lacks is created here as null and then takes the whole value in
        // the else branch. It lands after the template's components, while one that exists keeps
        // its place, and that order becomes the order of creation.
        SceneJson& into = base[k][c.key()];
        if (into.is_object() && c.value().is_object()) {
          for (auto f = c.value().begin(); f != c.value().end(); ++f) into[f.key()] = f.value();
        } else {
          into = c.value();
        }
      }
    } else if (k == "children" && v.is_array() && base.contains(k) && base[k].is_array()) {
      for (auto& c : v) base[k].push_back(resolve(c, tdepth, odepth + 1));
    } else if (k == "children" && v.is_array()) {
      // Wrapping the list in an object sends it through the children branch of resolve(), so each
      // child is expanded and counted one level deeper, just as when appending to an existing
      // list.
      base[k] = resolve(SceneJson{{"children", v}}, tdepth, odepth)["children"];
    } else {
      base[k] = v;
    }
  }
  // Runs after the instance's own keys are in place. If an added child shares its name with one of
  // the template's, the path finds the template's, because child_by_path() takes the first match.
  auto ov = inst.find("override");
  if (ov == inst.end()) return;
  Step s(*this, "override");
  if (!ov->is_object()) fail("an object of changes by child path", *ov);
  for (auto it = ov->begin(); it != ov->end(); ++it) {
    Step c(*this, "." + it.key());
    if (!it.value().is_object()) fail("an object", it.value());
    // The recursive call skips a "template" key, so one given here would have no effect; it is
    // refused instead.
    if (it.value().contains("template")) fail("a change of the template's child cannot name a template");
    SceneJson* child = child_by_path(base, it.key());
    if (!child) fail("the template has no child \"" + it.key() + "\"");
    apply_instance(*child, it.value(), tdepth, odepth + 1);
  }
}

// Follows child names down from base, which itself is not part of the path. Children made from
// templates already carry their default names here and can be addressed by them. Returns null when
// a segment matches nothing, as happens for the empty segment after a trailing slash unless a
// child has an empty name.
SceneJson* SceneParser::child_by_path(SceneJson& base, const std::string& path) {
  SceneJson* at = &base;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    SceneJson* next = nullptr;
    auto kids = at->find("children");
    if (kids != at->end() && kids->is_array())
      for (auto& k : *kids)
        if (k.is_object() && k.contains("name") && k["name"] == seg) {
          next = &k;
          break;
        }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// ---------------------------------------------------------------- objects

void SceneParser::walk(const SceneJson& raw, int parent, int depth, std::string from) {
  // Depth is checked again on the real tree, because resolve() counts a template's children from
  // the template's own root and can't know how deep it is used.
  if (depth > lim_.max_depth) fail("objects nested more than " + std::to_string(lim_.max_depth) + " levels deep");
  if (out_.objects_.size() >= lim_.max_objects)
    fail("more than " + std::to_string(lim_.max_objects) + " objects (after templates)");
  const SceneJson* node = &raw;
  const std::string parent_path = parent >= 0 ? out_.objects_[static_cast<std::size_t>(parent)].path + "/" : "";
  if (raw.is_object() && raw.contains("template")) {
    auto n = raw.find("name");
    auto t = raw.find("template");
    std::string shown_name = n != raw.end() && n->is_string() ? n->get<std::string>()
                             : t->is_string()                 ? t->get<std::string>()
                                                              : std::string("?");
    const int saved = current_;
    // The object has no index yet, so where() must not name one; the step below supplies its path
    // instead, using the template's name if no other is given.
    current_ = -1;
    Step s(*this, "object \"" + parent_path + shown_name + "\"");
    // The whole subtree is expanded in one go and kept in docs_, because nodes_ will point into it
    // until the fields are read.
    docs_.push_back(resolve(raw, 0, depth));
    node = &docs_.back();
    current_ = saved;
    // Its values may come from an included file: messages about it say which template it is.
    if (const Template& used = templates_.at(t->get<std::string>()); used.origin != source_)
      from = "template \"" + t->get<std::string>() + "\" of " + used.origin;
  }
  SceneFile::Object o;
  o.parent = parent;
  {
    Step s(*this, parent >= 0 ? "object under \"" + parent_path.substr(0, parent_path.size() - 1) + "\"" : "objects");
    if (!node->is_object()) fail("an object", *node);
    auto n = node->find("name");
    if (n == node->end() || !n->is_string() || n->get<std::string>().empty())
      fail("\"name\": expected a non-empty string, got " + (n == node->end() ? std::string("nothing") : FieldReader::shown(*n)));
    o.name = n->get<std::string>();
    // These names would clash with the syntax of references: a slash separates path segments, and
    // "." and ".." are relative steps.
    if (o.name.find('/') != std::string::npos || o.name == "." || o.name == "..")
      fail("\"name\": expected a name without \"/\" (and not \".\" or \"..\"), got " + FieldReader::shown(*n));
  }
  o.path = parent_path + o.name;
  const std::size_t idx = out_.objects_.size();
  // A parent is added before its children are walked, which gives the parents-first order. The
  // vector may move its elements as it grows, so parents are referred to by index and parent_path
  // is a copy.
  out_.objects_.push_back(std::move(o));
  nodes_.push_back(node);
  made_from_.push_back(from);
  if (parent >= 0) out_.objects_[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(idx));
  const int saved = current_;
  current_ = static_cast<int>(idx);
  read_object_keys(*node, out_.objects_[idx]);
  current_ = saved;
  // The loop can rely on a list, since read_object_keys() has refused anything else.
  if (auto kids = node->find("children"); kids != node->end())
    for (auto& c : *kids) walk(c, static_cast<int>(idx), depth + 1, from);
}

void SceneParser::read_object_keys(const SceneJson& node, SceneFile::Object& o) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "override") fail("\"override\" needs a \"template\" to override");
    bool known = false;
    for (const char* k : kObjectKeys) known = known || it.key() == k;
    if (!known)
      fail("unknown key \"" + it.key() +
           "\" (expected name, tag, layer, active, position, rotation, scale, components, children, template, override)");
  }
  // A missing key leaves the default from SceneFile::Object in place. The codec returns a setter,
  // which is run at once with an empty SceneObjects because these values refer to no other object.
  auto read = [&](const char* key, auto& into) {
    auto it = node.find(key);
    if (it == node.end()) return;
    Step s(*this, key);
    using M = std::remove_reference_t<decltype(into)>;
    FieldCodec<M>::read(*it, *this)(into, SceneObjects{});
  };
  read("tag", o.tag);
  read("layer", o.layer);
  if (o.layer < 0 || o.layer > 31) {
    Step s(*this, "layer");
    // Indexing is possible here because the default layer 0 is in range: a value out of range can
    // only have come from the key itself.
    fail("a layer from 0 to 31", node["layer"]);
  }
  read("active", o.active);
  read("position", o.position);
  read("rotation", o.rotation);
  read("scale", o.scale);
  if (auto c = node.find("components"); c != node.end() && !c->is_object()) {
    Step s(*this, "components");
    fail("an object of components by name", *c);
  }
  if (auto c = node.find("children"); c != node.end() && !c->is_array()) {
    Step s(*this, "children");
    fail("a list of objects", *c);
  }
}

// ---------------------------------------------------------------- components

const Component& SceneParser::prototype(const std::string& type) {
  auto& p = prototypes_[type];
  // The type must be registered, as the result of find() is not checked here. read_parts() makes
  // sure of that before a part exists. One instance per type is made on first use and kept.
  if (!p) p = reg_.find(type)->make();
  return *p;
}

void SceneParser::check_components() {
  // Every object's components are known before any field is read, so a reference may name an
  // object further down the file.
  index_names();
  for (std::size_t i = 0; i < out_.objects_.size(); ++i) read_parts(i);
  for (std::size_t i = 0; i < out_.objects_.size(); ++i) read_fields(i);
  current_ = -1;
}

void SceneParser::read_parts(std::size_t idx) {
  current_ = static_cast<int>(idx);
  auto c = nodes_[idx]->find("components");
  if (c == nodes_[idx]->end()) return;
  for (auto it = c->begin(); it != c->end(); ++it) {
    // "AudioSource#2" gives "AudioSource"; without a "#", find() returns npos and the whole key is
    // taken.
    std::string type = it.key().substr(0, it.key().find('#'));
    const ComponentType* t = reg_.find(type);
    Step s(*this, "components");
    if (!t) fail("unknown component \"" + type + "\" (no class of that name is registered)");
    if (!it.value().is_object()) {
      Step f(*this, "." + it.key());
      fail("an object of fields", it.value());
    }
    // A copy of the factory: a checked scene does not need the registry to stay.
    out_.objects_[idx].parts.push_back(SceneFile::Part{type, t->factory(), {}, {}});
  }
}

void SceneParser::read_fields(std::size_t idx) {
  current_ = static_cast<int>(idx);
  auto c = nodes_[idx]->find("components");
  if (c == nodes_[idx]->end()) return;
  std::size_t part = 0;
  // The part counter follows the JSON entries, so it must advance with every one of them. It
  // matches because read_parts() added exactly one part per entry in the same order.
  for (auto it = c->begin(); it != c->end(); ++it, ++part) {
    const ComponentType* t = reg_.find(out_.objects_[idx].parts[part].type);
    Step s(*this, it.key());
    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
      Step fs(*this, "." + f.key());
      // Events are looked up first, so a name declared both as an event and as a field is read as
      // bindings.
      if (const EventSlot* ev = t->event(f.key())) {
        read_bindings(idx, part, *ev, f.value());
      } else if (const auto* rd = t->field(f.key())) {
        if (f.value().is_array()) out_.objects_[idx].parts[part].lists.emplace_back(f.key(), f.value().size());
        // The value is checked now, but what comes back is a setter that takes the component and
        // the created objects, so nothing is assigned until the scene is built.
        auto set = (*rd)(f.value(), *this);
        out_.objects_[idx].parts[part].fields.push_back(std::move(set));
      } else {
        fail("unknown field (" + t->name() + " has " + t->field_names() + ")");
      }
    }
  }
}

void SceneParser::read_bindings(std::size_t idx, std::size_t part, const EventSlot& slot, const SceneJson& v) {
  if (!v.is_array() && !v.is_object()) fail("a binding {\"call\": \"Component.Operation\", ...} or a list of them", v);
  const std::size_t n = v.is_array() ? v.size() : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const SceneJson& b = v.is_array() ? v[i] : v;
    // Optional so that the index shows up in messages only when bindings come as a list:
    // "on_click[1].call" rather than "on_click.call".
    std::optional<Step> at;
    if (v.is_array()) at.emplace(*this, "[" + std::to_string(i) + "]");
    if (!b.is_object()) fail("a binding {\"call\": \"Component.Operation\", \"on\": object, \"arg\": value}", b);
    for (auto k = b.begin(); k != b.end(); ++k)
      if (k.key() != "call" && k.key() != "on" && k.key() != "arg")
        fail("unknown key \"" + k.key() + "\" in a binding (expected call, on, arg)");
    SceneFile::Binding bind;
    bind.component = part;
    bind.listen = slot.listen;
    {
      Step s(*this, ".on");
      auto on = b.find("on");
      if (on != b.end() && !on->is_string()) fail("an object name or path", *on);
      // Without "on" the reference is ".", which object() resolves to the current object, the one
      // carrying the event.
      bind.target_object = object(on == b.end() ? "." : on->get<std::string>());
    }
    Step s(*this, ".call");
    auto call = b.find("call");
    if (call == b.end() || !call->is_string()) fail("\"Component.Operation\"", call == b.end() ? SceneJson() : *call);
    const std::string text = call->get<std::string>();
    // Splits at the first dot: "MainMenuManager.SelectMode" has it at 15, giving the type from 0
    // to 14 and the operation from 16 on. ".SelectMode" and "MainMenuManager." are refused because
    // one side would be empty.
    const auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) fail("\"Component.Operation\"", *call);
    const std::string type = text.substr(0, dot), opname = text.substr(dot + 1);
    const ComponentType* t = reg_.find(type);
    if (!t) fail("unknown component \"" + type + "\"");
    const Operation* op = t->op(opname);
    if (!op) fail("unknown operation \"" + opname + "\" of " + type + " (it has " + t->op_names() + ")");
    const auto& target = out_.objects_[static_cast<std::size_t>(bind.target_object)];
    bool found = false;
    // The first part of the type is taken. With "AudioSource" listed before "AudioSource#2", a
    // call goes to the former, as both parts have the type "AudioSource".
    for (std::size_t p = 0; p < target.parts.size() && !found; ++p)
      if (target.parts[p].type == type) bind.target_component = p, found = true;
    if (!found) fail("\"" + target.path + "\" has no " + type + " component");
    auto arg = b.find("arg");
    // A null pointer stands for a binding without "arg". The slot's own argument type goes along
    // so that the event's value can be passed on where the operation takes one.
    bind.call = op->bind(arg == b.end() ? nullptr : &*arg, slot.arg, *this);
    out_.objects_[idx].bindings.push_back(std::move(bind));
  }
}

// ---------------------------------------------------------------- references

void SceneParser::index_names() {
  for (std::size_t i = 0; i < out_.objects_.size(); ++i) {
    const auto& o = out_.objects_[i];
    // Every object of a name is kept, not just the first, so that object() can report an ambiguous
    // name with its count.
    by_name_[o.name].push_back(static_cast<int>(i));
    // The first child of that name wins, as a path walk from the parent would find it.
    by_parent_and_name_.try_emplace(std::to_string(o.parent) + '/' + o.name, static_cast<int>(i));
  }
}

const std::vector<int>& SceneParser::named(const std::string& name) {
  // Static because the method returns a reference, which must stay valid when the name is unknown.
  static const std::vector<int> none;
  auto it = by_name_.find(name);
  return it == by_name_.end() ? none : it->second;
}

int SceneParser::child_named(int parent, const std::string& name) {
  auto it = by_parent_and_name_.find(std::to_string(parent) + '/' + name);
  return it == by_parent_and_name_.end() ? -1 : it->second;
}

// Resolves a reference while checking, so a bad one fails here and not during building.
// "Canvas/Title" finds the root "Canvas", then its child "Title". "../Sibling" starts at the
// current object, goes to its parent and then to the child "Sibling"; from a root object that
// fails, since there is no parent to go to.
int SceneParser::object(const std::string& ref) {
  if (ref.empty()) fail("an object name or path, got \"\"");
  const auto& objs = out_.objects_;
  std::vector<std::string> segs;
  for (std::size_t start = 0;;) {
    std::size_t slash = ref.find('/', start);
    segs.push_back(ref.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  int at = -1;
  std::size_t first = 0;
  // The first segment is left for the loop below, which handles "." and ".." the same way wherever
  // they stand in the path.
  if (segs[0] == "." || segs[0] == "..") {
    at = current_;
  } else if (segs.size() == 1) {
    // A bare name is searched at every level of the scene, unlike the first segment of a path,
    // which must be a root object.
    const auto& all = named(ref);
    if (all.empty()) fail("no object named \"" + ref + "\" in this file");
    if (all.size() > 1)
      fail(std::to_string(all.size()) + " objects are named \"" + ref + "\"; use a path (Root/Child or ./Child)");
    return all[0];
  } else {
    at = child_named(-1, segs[0]);
    if (at < 0) fail("no root object named \"" + segs[0] + "\" (in \"" + ref + "\")");
    first = 1;
  }
  for (std::size_t s = first; s < segs.size(); ++s) {
    const std::string& seg = segs[s];
    // A trailing slash is accepted, so "Canvas/" means "Canvas". An empty segment in the middle,
    // as in "A//B", goes on to the child lookup and fails there, since no object has an empty
    // name.
    if (seg == "." || (seg.empty() && s + 1 == segs.size())) continue;
    if (seg == "..") {
      if (at < 0 || objs[static_cast<std::size_t>(at)].parent < 0) fail("\"" + ref + "\" goes above the root objects");
      at = objs[static_cast<std::size_t>(at)].parent;
      continue;
    }
    int next = at >= 0 ? child_named(at, seg) : -1;
    if (next < 0) fail("no object \"" + ref + "\" (\"" + seg + "\" is not a child there)");
    at = next;
  }
  if (at < 0) fail("no object \"" + ref + "\"");
  return at;
}

// ---------------------------------------------------------------- entry points

Result<std::shared_ptr<const SceneFile>> SceneFile::parse(std::string_view text, const std::string& label,
                                                          const ComponentRegistry& registry, IncludeReader include,
                                                          const SceneLimits& limits) {
  auto file = std::make_shared<SceneFile>();
  // Set before run(), which reads it to name the file in messages.
  file->label_ = label;
  SceneParser p(*file, registry, std::move(include), limits);
  // On an error the half-filled file is dropped with its pointer, so callers get either a
  // completely checked scene or a message.
  if (auto st = p.run(text); !st) return Error{st.error()};
  return std::shared_ptr<const SceneFile>(std::move(file));
}

}  // namespace mw
