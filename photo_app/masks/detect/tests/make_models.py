"""Tiny ONNX mask models with known answers, for the model route's tests.

Usage: make_models.py <folder>. Each model takes one float input "image" of
shape [1, 3, H, W]; what it answers:
  constant-<v>.onnx  two outputs, the last a 4 x 4 map of v
  nan.onnx           a 2 x 2 map: NaN, 1, 1, 1
  flat.onnx          a one-dimensional output of 4 values
  passthrough.onnx   the first channel of the input, as [1, 1, H, W]
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, path)


def image_input():
    return helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, None, None])


def map_from(values, name):
    """A graph whose last output is `values`, with the input folded in as 0."""
    constant = numpy_helper.from_array(np.asarray(values, dtype=np.float32), "values")
    zero = numpy_helper.from_array(np.zeros((1,), dtype=np.float32), "zero")
    nodes = [
        helper.make_node("ReduceMean", ["image"], ["mean"], keepdims=0),
        helper.make_node("Mul", ["mean", "zero"], ["nothing"]),
        helper.make_node("Add", ["values", "nothing"], ["mask"]),
        helper.make_node("Add", ["zero", "nothing"], ["first"]),
    ]
    shape = list(np.asarray(values).shape)
    outputs = [
        helper.make_tensor_value_info("first", TensorProto.FLOAT, [1]),
        helper.make_tensor_value_info("mask", TensorProto.FLOAT, shape),
    ]
    return helper.make_graph(nodes, name, [image_input()], outputs, [constant, zero])


def passthrough():
    starts = numpy_helper.from_array(np.array([0], dtype=np.int64), "starts")
    ends = numpy_helper.from_array(np.array([1], dtype=np.int64), "ends")
    axes = numpy_helper.from_array(np.array([1], dtype=np.int64), "axes")
    nodes = [helper.make_node("Slice", ["image", "starts", "ends", "axes"], ["mask"])]
    outputs = [helper.make_tensor_value_info("mask", TensorProto.FLOAT, [1, 1, None, None])]
    return helper.make_graph(nodes, "passthrough", [image_input()], outputs, [starts, ends, axes])


def main(folder):
    for value in ["0", "0.8", "0.001", "-3"]:
        save(map_from(np.full((1, 1, 4, 4), float(value)), "constant"), f"{folder}/constant-{value}.onnx")
    save(map_from(np.array([[[[np.nan, 1.0], [1.0, 1.0]]]]), "nan"), f"{folder}/nan.onnx")
    save(map_from(np.full((1, 1, 1, 1), 0.6), "one"), f"{folder}/one.onnx")
    save(map_from(np.ones(4), "flat"), f"{folder}/flat.onnx")
    save(passthrough(), f"{folder}/passthrough.onnx")


if __name__ == "__main__":
    main(sys.argv[1])
