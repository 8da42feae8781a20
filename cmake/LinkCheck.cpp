// Linked with every object of one layer and only the layers below it: the
// link fails when the layer reaches up to code above it.
int main() { return 0; }
