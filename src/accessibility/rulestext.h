// The rules window's text as a screen reader reads it: what Qt's own text
// interface gives, with every offset a screen reader may ask for answered
// inside the text (reading to the end with say-all asks for the end and
// past it, where Qt's own interface warns).
#pragma once

class QAccessibleInterface;
class QObject;

// The interface for the rules window's text, or null for any other object.
QAccessibleInterface* RulesTextInterface(QObject* object);
